// The assistant window on the real app: the app on the demo stack under a virtual display, signed
// in through its sign-in page; a remote desktop window's "StartAiConversation" (sent here through
// the window hub's control tool) opens the assistant, which shows the client pages' assistant
// (the stack's stand-in page) signed in, answers the page's device question with this PC's facts
// and hides on the page's close.

#include <QtCore/QJsonArray>

#include "demo_app_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

class DemoAssistantE2eTest : public vn::test::DemoAppTest {
 protected:
  ScriptRun backendCtl(const QJsonObject& command) const {
    QProcess process;
    process.start(QString::fromUtf8(VN_PROGRAM_DIR) + u"/vn-backend-ctl"_s,
                  {u"--socket"_s, stackState().value(u"backend"_s).toObject().value(u"control"_s).toString(),
                   QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact))});
    process.waitForFinished(20000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
  }
  QList<QJsonObject> pageReports(const QString& kind) const {
    QList<QJsonObject> found;
    QFile calls(runtimeDir() + u"/backend/calls.jsonl"_s);
    if (!calls.open(QIODevice::ReadOnly)) return found;
    for (const QByteArray& line : calls.readAll().split('\n')) {
      const QJsonObject call = QJsonDocument::fromJson(line).object();
      if (call.value(u"route"_s).toString() == u"mcp_page"_s && call.value(u"report"_s).toString() == kind) found << call;
    }
    return found;
  }
  // The theme chosen as a user chooses it: the rail's settings, the general page scrolled to its
  // last section, the mode's label (the main window raised over the assistant first).
  void chooseTheme(const QString& zh, const QString& en) {
    const auto raiseMain = [&] { xdotool({u"windowraise"_s, QString::number(mainWindow().first)}); };
    const auto clickShown = [&](const std::function<bool(const ShownText&)>& wanted, bool scroll) {
      std::optional<ShownText> found;
      const bool shown = waitUntil(
          [&] {
            found.reset();
            for (const ShownText& text : shownTexts()) {
              if (wanted(text) && (!found || text.area.x() < found->area.x())) found = text;
            }
            const std::pair<quint32, QImage> window = mainWindow();
            if (scroll && found && found->area.bottom() > window.second.height() - 10) {
              xdotool({u"mousemove"_s, u"--window"_s, QString::number(window.first),
                       QString::number(window.second.width() * 2 / 3), QString::number(window.second.height() / 2),
                       u"click"_s, u"5"_s});
              return false;
            }
            return found.has_value();
          },
          30000);
      if (shown) {
        raiseMain();
        click(found->area.center());
      }
      return shown;
    };
    raiseMain();
    ASSERT_TRUE(clickShown([](const ShownText& t) { return t.text == u"设置"_s || t.text == u"Settings"_s; }, false));
    ASSERT_TRUE(clickShown([](const ShownText& t) { return t.text == u"常规"_s || t.text == u"General"_s; }, false));
    ASSERT_TRUE(clickShown([&](const ShownText& t) { return t.text == zh || t.text == en; }, true))
        << joined(shownTexts()).toStdString();
  }
};

TEST_F(DemoAssistantE2eTest, TheAssistantOpensSignedInAndAnswersItsPagesDeviceQuestion) {
  const QString password = startStack();
  ASSERT_FALSE(password.isEmpty());
  openApp();
  ASSERT_NO_FATAL_FAILURE(signIn(password));

  const ScriptRun started = ctl({u"invoke"_s, u"0"_s, u"StartAiConversation"_s, u"{}"_s});
  ASSERT_EQ(started.code, 0) << started.err.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !pageReports(u"loaded"_s).isEmpty(); }, 60000)) << consoleTail().toStdString();
  const QJsonObject loaded = pageReports(u"loaded"_s).first();
  EXPECT_EQ(loaded.value(u"route_fragment"_s).toString(), u"#/assistant"_s);
  EXPECT_EQ(loaded.value(u"params"_s).toArray(), (QJsonArray{u"userid"_s, u"lang"_s, u"theme"_s, u"clientData"_s}));
  EXPECT_EQ(loaded.value(u"clientData"_s).toObject().value(u"hasToken"_s), QJsonValue(true)) << "signed in";

  ASSERT_TRUE(backendCtl({{u"cmd"_s, u"mcpPage.post"_s}, {u"event"_s, u"deviceInfo"_s},
                          {u"data"_s, QJsonObject{{u"id"_s, u"7"_s}}}})
                  .out.contains(u"\"ok\":true"_s));
  QJsonObject answer;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const QJsonObject& reply : pageReports(u"reply"_s)) {
          if (reply.value(u"event"_s).toString() == u"deviceInfo"_s) answer = reply.value(u"reply"_s).toObject();
        }
        return !answer.isEmpty();
      },
      60000))
      << consoleTail().toStdString();
  EXPECT_EQ(answer.value(u"id"_s).toString(), u"7"_s);
  EXPECT_TRUE(answer.value(u"data"_s).toObject().contains(u"master_device"_s));
  EXPECT_TRUE(answer.value(u"data"_s).toObject().value(u"timestamp"_s).isDouble());

  // The window, titled "Chat" in the app's language, with the assistant's bar over the page.
  QList<quint32> windows;
  ASSERT_TRUE(waitUntil([&] { return !(windows = display.findWindows(u"对话"_s)).isEmpty() ||
                                     !(windows = display.findWindows(u"Chat"_s)).isEmpty(); }, 30000));
  QImage shot;
  waitUntil([&] {
    shot = display.grabWindow(windows.first());
    return !shot.isNull() && vn::test::countPixels(shot, [](QRgb c) { return vn::test::nearColor(c, qRgb(0xFF, 0x81, 0xFF), 40); }) > 200;
  }, 30000);
  ASSERT_FALSE(shot.isNull());
  vn::test::saveScreen(shot, u"DemoAssistantE2eTest_window_dark"_s);
  EXPECT_EQ(shot.size(), QSize(640, 600));
  // The demo starts dark: the bar has the dark dialog colour, not the bare window's black, and
  // the name reads light on it.
  const QRect bar(0, 0, 640, 52);
  EXPECT_TRUE(vn::test::nearColor(vn::test::dominantColor(shot, bar), qRgb(0x2A, 0x2A, 0x2B), 6))
      << std::hex << vn::test::dominantColor(shot, bar);
  EXPECT_GT(vn::test::countPixels(shot, [](QRgb c) { return qGray(c) > 170; }, QRect(40, 10, 200, 32)), 60);
  // The light theme chosen in the settings reaches the assistant's window: its bar turns white.
  ASSERT_NO_FATAL_FAILURE(chooseTheme(u"浅色模式"_s, u"Light mode"_s));
  EXPECT_TRUE(waitUntil(
      [&] {
        xdotool({u"windowraise"_s, QString::number(windows.first())});
        shot = display.grabWindow(windows.first());
        return vn::test::nearColor(vn::test::dominantColor(shot, bar), qRgb(0xFF, 0xFF, 0xFF), 6) &&
               vn::test::countPixels(shot, [](QRgb c) { return qGray(c) < 110; }, QRect(40, 10, 200, 32)) > 60 &&
               // the close glyph, drawn again in the light theme's grey
               vn::test::countPixels(shot, [](QRgb c) { return qGray(c) < 200; }, QRect(596, 10, 32, 32)) > 8;
      },
      30000))
      << "the bar did not follow the light theme";
  vn::test::saveScreen(shot, u"DemoAssistantE2eTest_window_light"_s);

  // The page's close hides the window; its engine stays in the hub.
  const QString listed = ctl({u"list"_s}).out;
  backendCtl({{u"cmd"_s, u"mcpPage.post"_s}, {u"event"_s, u"closeWindow"_s}, {u"data"_s, QJsonObject()}});
  EXPECT_TRUE(waitUntil([&] {
    return xdotoolOutput({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^(对话|Chat)$"_s}).trimmed().isEmpty();
  }, 15000)) << "the window is still shown";
  EXPECT_EQ(ctl({u"list"_s}).out, listed);
}

}  // namespace
