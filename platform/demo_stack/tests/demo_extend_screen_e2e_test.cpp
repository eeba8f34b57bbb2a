// A phone becoming this PC's extended screen, from the app on the demo stack: signed in, the user
// opens the Extended tab of the Project/Extend page, whose QR code registers its seed with the
// local service; the service reports the phone's plug-in, the panel shows its card, the display
// settings open through the core and the End button hangs the plug-in up after its question; the
// service's stop report dims the code while the last session ends. What the app did is read from
// the local service's and the core's call logs.

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QImage>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::jsonLines;

namespace {

class DemoExtendScreenE2eTest : public vn::test::DemoAppTest {
 protected:
  void SetUp() override {
    DemoAppTest::SetUp();
    QDir().mkpath(filePath(u"core"_s));
    environment.insert(u"VN_CORE_STANDIN_DIR"_s, filePath(u"core"_s));
  }
  QList<QJsonObject> serviceCalls(const QString& fn) const {
    QList<QJsonObject> calls;
    for (const QJsonObject& call : jsonLines(runtimeDir() + u"/service.log"_s)) {
      if (call.value(u"fn"_s).toString() == fn) calls << call;
    }
    return calls;
  }
  int coreCalls(const QString& fn) const {
    int count = 0;
    for (const QFileInfo& log : QDir(filePath(u"core"_s)).entryInfoList({u"core-*.log"_s}, QDir::Files)) {
      for (const QJsonObject& call : jsonLines(log.filePath())) count += call.value(u"fn"_s).toString() == fn ? 1 : 0;
    }
    return count;
  }
  void service(const QJsonObject& command) const {
    QProcess serviceCtl;
    serviceCtl.setProcessEnvironment(environment);
    serviceCtl.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                     {QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(serviceCtl.waitForFinished(20000));
    ASSERT_EQ(serviceCtl.exitCode(), 0) << serviceCtl.readAllStandardError().toStdString();
  }
  // A plug-in report of the extended screen (feature type 13); the stand-in puts the header's
  // address first.
  void postPlugin(int id, int index) const {
    service(QJsonObject{{u"cmd"_s, u"post"_s}, {u"scope"_s, 10}, {u"type"_s, 0}, {u"id"_s, id},
                        {u"items"_s, QJsonArray{index, 13}}});
  }
  // The service's connection list (property 5), as it reads while the phone is connected.
  void listConnections(const QJsonArray& entries) const {
    service(QJsonObject{{u"cmd"_s, u"property"_s}, {u"id"_s, 5}, {u"name"_s, QString()}, {u"type"_s, 6},
                        {u"value"_s, QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact))}});
  }
  std::optional<ShownText> exactly(const QStringList& wanted) const {
    for (const ShownText& shown : shownTexts()) {
      if (wanted.contains(shown.text)) return shown;
    }
    return std::nullopt;
  }
  std::optional<ShownText> waitFor(const QStringList& wanted, int ms = 30000) const {
    std::optional<ShownText> shown;
    vn::test::waitUntil([&] { return (shown = exactly(wanted)).has_value(); }, ms);
    return shown;
  }
};

TEST_F(DemoExtendScreenE2eTest, APhoneServesAsTheExtendedScreenAndIsEndedFromThePanel) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  // This PC can serve: the service says so when the page asks.
  ASSERT_NO_FATAL_FAILURE(service(QJsonObject{{u"cmd"_s, u"answer"_s}, {u"fn"_s, u"is_support_extendscreen"_s}, {u"ret"_s, 1}}));
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  std::optional<ShownText> entry = waitFor({u"Project/Extend"_s, u"\u6295\u5C4F/\u526F\u5C4F"_s});
  ASSERT_TRUE(entry.has_value()) << joined(shownTexts()).toStdString();
  click(entry->area.center());
  std::optional<ShownText> tab = waitFor({u"Extended"_s, u"\u526F\u5C4F"_s});
  ASSERT_TRUE(tab.has_value()) << joined(shownTexts()).toStdString();
  click(tab->area.center());

  // The code's seed is registered with the service, only as a digest in its log.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !serviceCalls(u"register_otp_params"_s).isEmpty(); }, 30000))
      << joined(shownTexts()).toStdString();
  const QJsonArray args = serviceCalls(u"register_otp_params"_s).first().value(u"args"_s).toArray();
  ASSERT_GE(args.size(), 4);
  EXPECT_TRUE(args.at(0).toString().startsWith(u"sha256:"_s)) << args.at(0).toString().toStdString();
  EXPECT_GE(args.at(1).toInt(), 30);
  EXPECT_LE(args.at(1).toInt(), 60);

  // The phone connected: the service lists it, and the card takes the code's place.
  ASSERT_NO_FATAL_FAILURE(listConnections(QJsonArray{QJsonObject{
      {u"index"_s, 3}, {u"plugin"_s, u"extendscreen"_s}, {u"session"_s, u"phone-1"_s}, {u"peername"_s, u"Phone"_s}}}));
  ASSERT_NO_FATAL_FAILURE(postPlugin(1051, 3));
  ASSERT_TRUE(waitFor({u"Working as extended display..."_s, u"正在作为副屏使用..."_s}).has_value()) << joined(shownTexts()).toStdString();
  std::optional<ShownText> settings = waitFor({u"Display Settings"_s, u"显示设置"_s});
  ASSERT_TRUE(settings.has_value()) << joined(shownTexts()).toStdString();
  click(settings->area.center());
  ASSERT_TRUE(vn::test::waitUntil([&] { return coreCalls(u"open_windows_resolution_wnd"_s) == 1; }, 20000))
      << "the display settings open through the core";

  // End asks first; confirmed, the phone's connection is hung up as the controllers' list hangs
  // one up: the service's list names it, so it is stopped and no notice window is closed.
  std::optional<ShownText> end = waitFor({u"End"_s, u"结束"_s});
  ASSERT_TRUE(end.has_value()) << joined(shownTexts()).toStdString();
  click(end->area.center());
  std::optional<ShownText> question = waitFor({u"End extended display?"_s, u"确定结束副屏吗？"_s});
  if (!question.has_value()) vn::test::saveScreen(mainWindow().second, u"DemoExtendScreenE2eTest_question"_s);
  ASSERT_TRUE(question.has_value()) << joined(shownTexts()).toStdString() << "\n" << consoleTail().toStdString();
  // The alert is named by its question; its confirm button (a painted text) is the filled
  // primary-blue box in the card's lower half.
  const auto [xid, window] = mainWindow();
  ASSERT_FALSE(window.isNull());
  const QRect card = question->area.intersected(window.rect());
  const auto blue = [&](int x, int y) {
    const QRgb p = window.pixel(x, y);
    return qBlue(p) > 200 && qRed(p) < 110 && qGreen(p) > 80 && qGreen(p) < 160;
  };
  QPoint confirm;
  for (int y = card.center().y(); y < card.bottom() - 10 && confirm.isNull(); y += 2) {
    int first = -1, last = -1;
    for (int x = card.left(); x < card.right(); ++x) {
      if (!blue(x, y)) continue;
      if (first < 0) first = x;
      last = x;
    }
    if (first >= 0 && last - first > 30 && blue((first + last) / 2, y + 8)) confirm = QPoint((first + last) / 2, y + 8);
  }
  ASSERT_FALSE(confirm.isNull()) << "the question has no confirm button";
  click(confirm);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !serviceCalls(u"stop_plugin"_s).isEmpty(); }, 20000))
      << joined(shownTexts()).toStdString();
  EXPECT_EQ(serviceCalls(u"stop_plugin"_s).first().value(u"args"_s).toArray().at(0).toInt(), 3);
  {
    // The stop went through the controllers' hang-up: the connection list was read just before.
    const QList<QJsonObject> calls = jsonLines(runtimeDir() + u"/service.log"_s);
    qsizetype stop = -1;
    for (qsizetype i = 0; i < calls.size() && stop < 0; ++i) {
      if (calls.at(i).value(u"fn"_s).toString() == u"stop_plugin"_s) stop = i;
    }
    bool listRead = false;
    for (qsizetype i = stop - 1; i >= 0 && !listRead; --i) {
      const QJsonObject& call = calls.at(i);
      listRead = call.value(u"fn"_s).toString() == u"get_service_property"_s &&
                 call.value(u"args"_s).toArray().at(0).toInt() == 5;
    }
    EXPECT_TRUE(listRead) << "the hang-up reads the service's connection list before it stops";
  }
  EXPECT_TRUE(waitFor({u"Ending"_s, u"结束中"_s}, 10000).has_value()) << "the End button reads Ending while the stop is under way";

  // The service's stop report: the code comes back dimmed while the last session ends.
  ASSERT_NO_FATAL_FAILURE(listConnections(QJsonArray{}));
  ASSERT_NO_FATAL_FAILURE(postPlugin(1052, 3));
  ASSERT_TRUE(waitFor({u"Ending previous session, wait"_s, u"正在结束上次连接，请稍候"_s}).has_value()) << joined(shownTexts()).toStdString();
  const auto [shownXid, page] = mainWindow();
  Q_UNUSED(shownXid);
  vn::test::saveScreen(page, u"DemoExtendScreenE2eTest_ending"_s);
  ASSERT_GE(page.width(), 600);
  const QRgb background = vn::test::dominantColor(page);
  EXPECT_GT(vn::test::countPixels(page, [&](QRgb pixel) { return !vn::test::nearColor(pixel, background, 24); }),
            page.width() * page.height() / 50);
  Q_UNUSED(xid);
}

}  // namespace
