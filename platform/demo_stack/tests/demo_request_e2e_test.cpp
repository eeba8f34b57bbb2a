// A controller asking for this PC, from the app on the demo stack: `scripts/demo-stack visitor
// request` makes Ann ask for its desktop; the request window comes up with her name and Accept,
// drawn, and nothing is answered before the user. Accept, clicked as a user clicks it, answers the
// service from the window's own process with the rights as they stand, after which she is a
// visitor listed in the connection-group window.
// What the app did is read from the service's call log, the windows' texts and the screen.

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

class DemoRequestE2eTest : public vn::test::DemoAppTest {
 protected:
  QList<QJsonArray> serviceCalls(const QString& fn) const {
    QList<QJsonArray> calls;
    QFile file(runtimeDir() + u"/service.log"_s);
    if (!file.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"fn"_s).toString() == fn) calls << call.value(u"args"_s).toArray();
    }
    return calls;
  }
  QJsonObject registry() const {
    return QJsonDocument::fromJson(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8()).object();
  }
  qint64 windowOf(const QString& key) const {
    return registry().value(key).toObject().value(u"windowId"_s).toVariant().toLongLong();
  }
  // The mapped X windows `width` wide, tallest first.
  QList<quint32> xWindowsOfWidth(int width) const {
    QProcess tree;
    tree.setProcessEnvironment(withDisplay);
    tree.start(u"xwininfo"_s, {u"-root"_s, u"-tree"_s});
    tree.waitForFinished(10000);
    static const QRegularExpression line(uR"(^\s*(0x[0-9a-f]+) .* (\d+)x(\d+)[+-]\d+[+-]\d+)"_s);
    QList<std::pair<int, quint32>> found;
    for (const QString& text : QString::fromUtf8(tree.readAllStandardOutput()).split(u'\n')) {
      const QRegularExpressionMatch match = line.match(text);
      if (!match.hasMatch() || match.captured(2).toInt() != width) continue;
      const quint32 xid = match.captured(1).toUInt(nullptr, 16);
      const QImage picture = display.grabWindow(xid);
      if (picture.width() == width) found.append({picture.height(), xid});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<quint32> ids;
    for (const auto& [height, xid] : found) ids << xid;
    return ids;
  }
  void clickIn(quint32 xid, QPoint point) const {
    const QString id = QString::number(xid);
    xdotool({u"windowfocus"_s, u"--sync"_s, id});
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y()), u"click"_s,
             u"1"_s});
  }
};

TEST_F(DemoRequestE2eTest, AnAcceptedRequestMakesTheControllerAVisitorOfTheGroupWindow) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openApp());
  ASSERT_NO_FATAL_FAILURE(signIn(password));
  ASSERT_TRUE(waitUntil([&] { return consoleHas("native-rpcclient clientstatus 1"); }, 60000));

  // The request is announced once the app's service client has greeted the service; one that came
  // before reached no one and is asked again.
  qint64 index = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        const ScriptRun asked =
            script(u"demo-stack"_s, {u"visitor"_s, u"request"_s, u"--peer"_s, u"Ann"_s, u"--support"_s});
        const QJsonObject answer = QJsonDocument::fromJson(asked.out.toUtf8()).object();
        index = answer.value(u"index"_s).toInteger();
        if (asked.code == 0 && answer.value(u"delivered"_s).toInt() > 0) return true;
        return waitUntil([] { return false; }, 1000);
      },
      30000));
  ASSERT_GT(index, 0);

  // The request window names her and offers Accept (a desktop, the rights one by one).
  const QString key = u"badgeWillConnect_"_s + QString::number(index);
  qint64 window = 0;
  ASSERT_TRUE(waitUntil([&] { return (window = windowOf(key)) > 0; }, 30000))
      << QJsonDocument(registry()).toJson().toStdString() << consoleTail().toStdString();
  std::optional<ShownText> accept;
  ASSERT_TRUE(waitUntil(
      [&] {
        const QList<ShownText> texts = shownTexts(window);
        accept.reset();
        for (const ShownText& text : texts) {
          if (text.text == u"Accept"_s || text.text == u"接受"_s) accept = text;
        }
        return accept.has_value() && find(texts, u"Ann"_s).has_value();
      },
      30000))
      << joined(shownTexts(window)).toStdString();
  EXPECT_TRUE(serviceCalls(u"send_control_response2"_s).isEmpty()) << "nothing is answered before the user";

  // The window on the screen: 400 wide and drawn.
  QList<quint32> candidates;
  ASSERT_TRUE(waitUntil([&] { return !(candidates = xWindowsOfWidth(400)).isEmpty(); }, 20000));
  const QImage asked = display.grabWindow(candidates.first());
  vn::test::saveScreen(asked, u"DemoRequestE2eTest_request"_s);
  const QRgb ground = asked.pixel(2, asked.height() - 2);
  EXPECT_GT(vn::test::countPixels(asked, [&](QRgb p) { return !vn::test::nearColor(p, ground, 40); }), 1500)
      << "the request window is blank";

  // Clicked as a user clicks it, in the window's own X window (400 wide, at the screen's corner).
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const quint32 xid : candidates) clickIn(xid, accept->area.center());
        return waitUntil([&] { return !serviceCalls(u"send_control_response2"_s).isEmpty(); }, 3000);
      },
      30000))
      << consoleTail().toStdString();

  // Accepted once: code 0 for her request with every right ticked, and the service makes her a
  // visitor the group window lists, once.
  const QList<QJsonArray> answers = serviceCalls(u"send_control_response2"_s);
  EXPECT_EQ(answers.size(), 1);
  const QJsonArray answer = answers.first();
  EXPECT_EQ(answer, (QJsonArray{index, 0, 1, 1, 1}));
  qint64 group = 0;
  ASSERT_TRUE(waitUntil([&] { return (group = windowOf(u"badgeConnectGroup"_s)) > 0; }, 30000))
      << consoleTail().toStdString();
  EXPECT_TRUE(waitUntil([&] { return find(shownTexts(group), u"Ann"_s).has_value(); }, 30000))
      << joined(shownTexts(group)).toStdString();
  EXPECT_TRUE(waitUntil([&] { return windowOf(key) == 0; }, 30000)) << "the request window closes once answered";
  qsizetype named = 0;
  for (const ShownText& text : shownTexts(group)) named += text.text.contains(u"Ann"_s) ? 1 : 0;
  EXPECT_EQ(named, 1) << "her connection is relayed once, by the main window\n" << joined(shownTexts(group)).toStdString();
}

}  // namespace
