// The notice windows that services and the back end open on the real app: the app on the demo
// stack under a virtual display, signed in through its sign-in page; the owner's phone asking for
// password-free access (scripts/demo-stack phone request) and a pushed news message
// (scripts/demo-stack news). The windows are driven as a user drives them (xdotool on their own
// X windows) and read through the window hub's test seam; what their answers reached is read from
// the stand-in back end's call log.

#include <QtCore/QDirIterator>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtGui/QImage>

#include <cstdlib>
#include <initializer_list>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The stand-in's view of one X window: where it sits on the screen and how large it is.
struct ScreenWindow {
  quint32 xid = 0;
  QRect area;
};

class DemoNoticesE2eTest : public vn::test::DemoAppTest {
 protected:
  void signedInOnTheStack() {
    ASSERT_FALSE(display.display().isEmpty()) << "Xvfb did not start";
    const QString password = startStack();
    ASSERT_FALSE(password.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openApp());
    ASSERT_NO_FATAL_FAILURE(signIn(password));
  }
  ScriptRun stack(const QStringList& arguments) const { return script(u"demo-stack"_s, arguments); }
  // The hub's id of the window registered under `keyCode`; 0 while none is.
  qint64 registered(const QString& keyCode) const {
    const QJsonObject map =
        QJsonDocument::fromJson(ctl({u"invoke"_s, u"0"_s, u"getMainWindowMap"_s}).out.toUtf8()).object();
    return map.value(keyCode).toObject().value(u"windowId"_s).toVariant().toLongLong();
  }
  // The texts of hub window `window`, the first of `wanted` that one of them holds.
  std::optional<ShownText> shownIn(qint64 window, std::initializer_list<QString> wanted) const {
    const QList<ShownText> texts = shownTexts(window);
    for (const QString& text : wanted) {
      if (auto found = find(texts, text)) return found;
    }
    return std::nullopt;
  }
  // The picture hub window `window` draws of itself (its first top-level window).
  QImage drawn(qint64 window) const {
    const QJsonArray grabs =
        QJsonDocument::fromJson(ctl({u"invoke"_s, QString::number(window), u"testSeamGrab"_s, u"{}"_s}).out.toUtf8())
            .array();
    if (grabs.isEmpty()) return {};
    return QImage::fromData(QByteArray::fromBase64(grabs.first().toObject().value(u"$bytes"_s).toString().toLatin1()),
                            "PNG");
  }
  // The visible X window of `size` (the notice windows carry no title of their own to look for).
  std::optional<ScreenWindow> screenWindow(QSize size) const {
    QProcess search;
    search.setProcessEnvironment(withDisplay);
    search.start(u"xdotool"_s, {u"search"_s, u"--onlyvisible"_s, u"--class"_s, u"."_s});
    search.waitForFinished(20000);
    for (const QByteArray& line : search.readAllStandardOutput().split('\n')) {
      if (line.trimmed().isEmpty()) continue;
      QProcess geometry;
      geometry.setProcessEnvironment(withDisplay);
      geometry.start(u"xdotool"_s, {u"getwindowgeometry"_s, u"--shell"_s, QString::fromLatin1(line.trimmed())});
      geometry.waitForFinished(20000);
      QHash<QString, int> values;
      for (const QByteArray& pair : geometry.readAllStandardOutput().split('\n')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals > 0) values.insert(QString::fromLatin1(pair.left(equals)), pair.mid(equals + 1).toInt());
      }
      const QRect area(values.value(u"X"_s), values.value(u"Y"_s), values.value(u"WIDTH"_s), values.value(u"HEIGHT"_s));
      if (area.size() == size) return ScreenWindow{line.trimmed().toUInt(), area};
    }
    return std::nullopt;
  }
  // A user's click at `point` of X window `xid`'s own pixels.
  void clickIn(quint32 xid, QPoint point) const {
    const QString id = QString::number(xid);
    xdotool({u"mousemove"_s, u"--window"_s, id, QString::number(point.x()), QString::number(point.y())});
    xdotool({u"click"_s, u"1"_s});
  }
  // The bodies "/app-credit/set-credit" received, in order (the log keeps each as masked JSON text).
  // The height window `window` last asked of itself in the hub's call log, 0 when none.
  int ownHeight(qint64 window) const {
    int height = 0;
    QFile calls(runtimeDir() + u"/window-calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return height;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"method"_s).toString() == u"op:setSize"_s && call.value(u"from"_s).toInteger() == window &&
          call.value(u"to"_s).toInteger() == window) {
        height = call.value(u"payload"_s).toObject().value(u"h"_s).toInt();
      }
    }
    return height;
  }
  QList<QJsonObject> setCreditBodies() const {
    QList<QJsonObject> bodies;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return bodies;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"path"_s).toString() != u"/app-credit/set-credit"_s) continue;
      bodies << QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
    }
    return bodies;
  }
  // The service's call log lines of `fn`, by their arguments.
  QList<QJsonArray> serviceCalls(const QString& fn) const {
    QList<QJsonArray> calls;
    QFile log(runtimeDir() + u"/service.log"_s);
    if (!log.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : log.readAll().split('\n')) {
      const QJsonObject entry = QJsonDocument::fromJson(line).object();
      if (entry.value(u"fn"_s).toString() == fn) calls << entry.value(u"args"_s).toArray();
    }
    return calls;
  }
  QJsonObject serviceCtl(const QJsonObject& command) const {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-service-ctl"_s,
                  {QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    process.waitForFinished(20000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
  }
  // Every file of the test's folders that holds `needle`.
  QStringList filesHolding(const QByteArray& needle) const {
    QStringList found;
    for (QDirIterator it(dirPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
      QFile file(it.next());
      if (file.size() < 4 * 1024 * 1024 && file.open(QIODevice::ReadOnly) && file.readAll().contains(needle)) {
        found << file.fileName();
      }
    }
    return found;
  }
};

// The request window's footer holds its buttons right-aligned, 20 from the right edge and centred
// 32 above the bottom: the filled (primary) one on the right, the refusal left of it. Found as a
// user sees them: the blue block met first going left from the right edge, then the next button
// past the gap left of it.
struct CreditButtons {
  QPoint accept;
  QPoint refuse;
};
std::optional<CreditButtons> creditButtons(const QImage& picture) {
  if (picture.isNull()) return std::nullopt;
  // The extent is read along the button's upper part, above its label.
  const int row = picture.height() - 32;
  const int edge = row - 15;
  const auto blue = [&](int x) {
    const QColor c = picture.pixelColor(x, edge);
    return c.blue() > 180 && c.red() < 120 && c.blue() - c.red() > 80;
  };
  int right = picture.width() - 1;
  while (right > 0 && !blue(right)) --right;
  int left = right;
  while (left > 0 && blue(left - 1)) --left;
  if (right - left < 40) return std::nullopt;
  return CreditButtons{QPoint((left + right) / 2, row), QPoint(left - 8 - 40, row)};
}

// The phone's request opens the authorisation window at the bottom right with the saved keys
// counted; Accept posts "credit_type" 1 with every saved key and the window tells who completed
// it. A second request brings the same window back to the question;
// Refuse posts "credit_type" 2 and the window tells "You refused". The keys never show in the
// clear in any file of the run (the app's log, the window calls, the back end's call log).
TEST_F(DemoNoticesE2eTest, ThePhonesRequestIsAcceptedThenRefusedThroughTheWindowOnTheBackEnd) {
  ASSERT_NO_FATAL_FAILURE(signedInOnTheStack());
  // Two hosts' keys, kept before the request comes.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return stack({u"phone"_s, u"keys"_s, u"100000002"_s, u"--key"_s, u"demo-key-one"_s}).code == 0; }, 60000))
      << consoleTail().toStdString();
  ASSERT_EQ(stack({u"phone"_s, u"keys"_s, u"100000003"_s, u"--key"_s, u"demo-key-two"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return consoleHas("[credit_app_auth_model] [saveCreditPublicKey] save public key: "
                          R"({"100000002":"[HIDDEN]","100000003":"[HIDDEN]"})");
      },
      30000))
      << consoleTail().toStdString();

  ASSERT_EQ(stack({u"phone"_s, u"request"_s, u"12345678"_s}).code, 0);
  qint64 window = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (window = registered(u"creditApply_1"_s)) > 0; }, 30000))
      << consoleTail().toStdString();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return shownIn(window, {u"Password-free Authorization"_s, u"免密授权"_s}) &&
               shownIn(window, {u"2 authorized"_s, u"授权的2台"_s});
      },
      30000))
      << joined(shownTexts(window)).toStdString();
  std::optional<ScreenWindow> onScreen;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (onScreen = screenWindow(QSize(400, 330))).has_value(); }, 20000))
      << "no 400×330 window on the screen; the window asked for " << ownHeight(window) << " and draws "
      << drawn(window).height();
  // At the bottom right of the 1600×1000 screen.
  EXPECT_GT(onScreen->area.right(), 1600 - 80) << onScreen->area.x();
  EXPECT_GT(onScreen->area.bottom(), 1000 - 120) << onScreen->area.y();
  QImage asking;
  std::optional<CreditButtons> buttons;
  const bool asks =
      vn::test::waitUntil([&] { return (buttons = creditButtons(asking = drawn(window))).has_value(); }, 20000);
  vn::test::saveScreen(asking, u"DemoNoticesE2eTest_creditAsking"_s);
  ASSERT_TRUE(asks) << "no filled button in the footer of the " << asking.width() << "×" << asking.height()
                    << " picture";
  EXPECT_EQ(asking.size(), QSize(400, 330));
  EXPECT_TRUE(setCreditBodies().isEmpty());

  clickIn(onScreen->xid, buttons->accept);
  ASSERT_TRUE(vn::test::waitUntil([&] { return setCreditBodies().size() == 1; }, 30000)) << consoleTail().toStdString();
  const QJsonObject accepted = setCreditBodies().first();
  EXPECT_EQ(accepted.value(u"credit_type"_s).toInt(), 1) << QJsonDocument(accepted).toJson().toStdString();
  EXPECT_EQ(accepted.value(u"remote_keys"_s).toArray().size(), 2) << QJsonDocument(accepted).toJson().toStdString();
  // The acceptance's result: the window's own engine names this PC as the caller, so the answer
  // says this PC completed it ("You authorized", for good or this once), not the controller.
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return shownIn(window, {u"You authorized"_s, u"你已同意授权"_s, u"你已同意对方本次"_s}).has_value(); }, 30000))
      << joined(shownTexts(window)).toStdString();
  EXPECT_FALSE(shownIn(window, {u"Controller Demo phone authorized"_s, u"主控Demo phone已同意授权"_s}).has_value());
  QImage accepting;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (accepting = drawn(window)).height() < 330; }, 20000))
      << "the accepted window keeps the question's height";
  EXPECT_EQ(accepting.width(), 400);
  EXPECT_TRUE(vn::test::waitUntil([&] { return screenWindow(accepting.size()).has_value(); }, 20000));
  vn::test::saveScreen(drawn(window), u"DemoNoticesE2eTest_creditAccepted"_s);

  // Another request: the same window asks again, with the counting refusal.
  ASSERT_EQ(stack({u"phone"_s, u"request"_s, u"12345678"_s}).code, 0);
  ASSERT_TRUE(vn::test::waitUntil([&] { return (onScreen = screenWindow(QSize(400, 330))).has_value(); }, 30000))
      << joined(shownTexts(window)).toStdString();
  EXPECT_EQ(registered(u"creditApply_1"_s), window);
  ASSERT_TRUE(vn::test::waitUntil([&] { return (buttons = creditButtons(asking = drawn(window))).has_value(); }, 20000));
  clickIn(onScreen->xid, buttons->refuse);
  ASSERT_TRUE(vn::test::waitUntil([&] { return setCreditBodies().size() == 2; }, 30000)) << consoleTail().toStdString();
  const QJsonObject refused = setCreditBodies().last();
  EXPECT_EQ(refused.value(u"credit_type"_s).toInt(), 2) << QJsonDocument(refused).toJson().toStdString();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return shownIn(window, {u"You refused"_s, u"你已拒绝"_s}).has_value(); }, 30000))
      << joined(shownTexts(window)).toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return screenWindow(QSize(400, 152)).has_value(); }, 20000))
      << "the refused window is not 400×152";
  vn::test::saveScreen(drawn(window), u"DemoNoticesE2eTest_creditRefused"_s);

  // The keys went to the back end, yet no file of the run holds them in the clear.
  EXPECT_EQ(filesHolding("demo-key-one"), QStringList());
  EXPECT_EQ(filesHolding("demo-key-two"), QStringList());
}

// A pushed news message opens the news window 340 wide, 20 from the top and right of the screen,
// with its title, text and link; a second message of another kind turns it into the list titled
// with the product's name, one card per kind.
TEST_F(DemoNoticesE2eTest, APushedNewsMessageShowsTheNewsWindowAndASecondTheList) {
  ASSERT_NO_FATAL_FAILURE(signedInOnTheStack());
  const QStringList first{u"news"_s, u"--kind"_s, u"7"_s, u"--title"_s, u"Maintenance tonight"_s, u"--text"_s,
                          u"The service pauses at 2:00 for ten minutes."_s, u"--btn"_s, u"View details"_s,
                          u"--url"_s, u"https://news.example/a?redirect_id=7"_s};
  ASSERT_TRUE(vn::test::waitUntil([&] { return stack(first).code == 0; }, 60000)) << consoleTail().toStdString();
  qint64 window = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (window = registered(u"NotifyMessage"_s)) > 0; }, 30000))
      << consoleTail().toStdString();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return shownIn(window, {u"Maintenance tonight"_s}) &&
               shownIn(window, {u"The service pauses at 2:00 for ten minutes."_s}) &&
               shownIn(window, {u"View details"_s});
      },
      30000))
      << joined(shownTexts(window)).toStdString();
  QImage single;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (single = drawn(window)).width() == 340; }, 20000))
      << single.width() << "×" << single.height();
  vn::test::saveScreen(single, u"DemoNoticesE2eTest_newsSingle"_s);
  std::optional<ScreenWindow> onScreen;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (onScreen = screenWindow(single.size())).has_value(); }, 20000));
  EXPECT_EQ(onScreen->area.top(), 20);
  EXPECT_EQ(1600 - (onScreen->area.right() + 1), 20);
  // Rounded: the corner outside the card is left transparent.
  EXPECT_LT(qAlpha(single.pixel(0, 0)), 40);
  EXPECT_GT(vn::test::countPixels(single, [](QRgb p) { return qAlpha(p) > 200; }), single.width() * single.height() / 2)
      << "the window is not drawn";

  ASSERT_EQ(stack({u"news"_s, u"--kind"_s, u"8"_s, u"--title"_s, u"New team member"_s, u"--text"_s, u"Ann joined"_s})
                .code,
            0);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return shownIn(window, {u"Tarvel Remote Control"_s, u"迩晴远程控制"_s}) && shownIn(window, {u"New team member"_s}) &&
               shownIn(window, {u"Maintenance tonight"_s});
      },
      30000))
      << joined(shownTexts(window)).toStdString();
  EXPECT_FALSE(shownIn(window, {u"The service pauses at 2:00"_s})) << joined(shownTexts(window)).toStdString();
  EXPECT_EQ(registered(u"NotifyMessage"_s), window);
  // The window grows to hold both cards (52 high each) below its title bar, and stays 340 wide.
  QImage list;
  const bool grown = vn::test::waitUntil([&] { return (list = drawn(window)).height() >= 40 + 2 * 52; }, 20000);
  vn::test::saveScreen(list, u"DemoNoticesE2eTest_newsList"_s);
  ASSERT_TRUE(grown) << "the list is cut to " << list.width() << "×" << list.height();
  EXPECT_EQ(list.width(), 340);
  EXPECT_TRUE(vn::test::waitUntil([&] { return screenWindow(list.size()).has_value(); }, 20000));
}

// The service reports sensitive programs seen while this PC is controlled: the alert lists them
// with plain commas, and "Disconnect Now" has the service end every controller's session.
TEST_F(DemoNoticesE2eTest, ASensitiveReportsDisconnectNowEndsTheControllersSessions) {
  ASSERT_NO_FATAL_FAILURE(signedInOnTheStack());
  ASSERT_TRUE(serviceCtl({{u"cmd"_s, u"controlled"_s}, {u"on"_s, true}}).value(u"ok"_s).toBool());
  ASSERT_GE(serviceCtl({{u"cmd"_s, u"sensitive_report"_s}, {u"process"_s, u"a.exe、b.exe"_s},
                         {u"info"_s, uR"({"info":[{"cc_userid":"9"},7]})"_s}})
                .value(u"delivered"_s)
                .toInt(),
            1);
  qint64 window = 0;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (window = registered(u"sensitiveProcessAlert"_s)) > 0; }, 30000))
      << consoleTail().toStdString();
  ASSERT_TRUE(vn::test::waitUntil(
      [&] {
        return shownIn(window, {u"A sensitive process is running on this device"_s, u"本机正在运行敏感进程"_s}) &&
               shownIn(window, {u"a.exe,b.exe"_s});
      },
      30000))
      << joined(shownTexts(window)).toStdString();
  const QImage alert = drawn(window);
  vn::test::saveScreen(alert, u"DemoNoticesE2eTest_sensitiveAlert"_s);
  // 400 wide, at least the one line's 178 high (the line heights follow the font it is drawn in;
  // the creator's minimum, the kind's 196, keeps it from going lower).
  EXPECT_EQ(alert.width(), 400);
  EXPECT_GE(alert.height(), 178);
  std::optional<ScreenWindow> onScreen;
  ASSERT_TRUE(vn::test::waitUntil([&] { return (onScreen = screenWindow(alert.size())).has_value(); }, 20000))
      << "the " << alert.width() << "×" << alert.height() << " alert is not on the screen";
  // Centred on the screen.
  EXPECT_LE(std::abs(onScreen->area.center().x() - 800), 2) << onScreen->area.x();
  // "Disconnect Now": the red filled button at the right end of the last row, its extent read
  // above its label.
  const int row = alert.height() - 16 - 18;
  const auto red = [&](int x) {
    const QColor c = alert.pixelColor(x, row - 12);
    return c.red() > 180 && c.green() < 120 && c.blue() < 120;
  };
  int right = alert.width() - 1;
  while (right > 0 && !red(right)) --right;
  int left = right;
  while (left > 0 && red(left - 1)) --left;
  ASSERT_GT(right - left, 40) << "no red button in the last row";
  EXPECT_TRUE(serviceCalls(u"send_command"_s).isEmpty());
  clickIn(onScreen->xid, QPoint((left + right) / 2, row));

  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return serviceCalls(u"send_command"_s).contains(QJsonArray{u"stop_all_fastcontrol_plugin"_s}); }, 30000))
      << consoleTail().toStdString();
  EXPECT_TRUE(vn::test::waitUntil([&] { return !screenWindow(alert.size()).has_value(); }, 20000))
      << "the alert stays after its answer";
}

}  // namespace
