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
  vn::test::saveScreen(shot, u"DemoAssistantE2eTest_window"_s);
  EXPECT_EQ(shot.size(), QSize(640, 600));

  // The page's close hides the window; its engine stays in the hub.
  const QString listed = ctl({u"list"_s}).out;
  backendCtl({{u"cmd"_s, u"mcpPage.post"_s}, {u"event"_s, u"closeWindow"_s}, {u"data"_s, QJsonObject()}});
  EXPECT_TRUE(waitUntil([&] {
    return xdotoolOutput({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"^(对话|Chat)$"_s}).trimmed().isEmpty();
  }, 15000)) << "the window is still shown";
  EXPECT_EQ(ctl({u"list"_s}).out, listed);
}

}  // namespace
