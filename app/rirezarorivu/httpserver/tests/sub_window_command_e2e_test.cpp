// The tool server's command road into a real session window process: the main engine's messenger
// sends the window message, the window fires it on its UI event bus, the test seam's scripted
// listener answers, and the answer becomes the route's answer.

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "await_task.h"
#include "bridge_exception.h"
#include "execute_task_helper.h"
#include "raw_response.h"
#include "sub_window_messenger.h"
#include "window_e2e_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SubWindowCommandE2eTest : public WindowE2eTest {
 protected:
  QString openSessionWindow() {
    const qint64 id = vn::test::awaitTask(
        _hub->createWindow(uR"({"rootType":"remote","keyCode":"remoteScreen?remoteId=A&pluginType=0"})"_s));
    EXPECT_NE(waitForWindow(id), 0);
    return QString::number(id);
  }
  void script(const QString& window, const QString& answers) {
    const CtlResult scripted =
        ctl({u"invoke"_s, window, u"testSeamUiEvents"_s, uR"({"target":"desktop","answers":)"_s + answers + u"}"_s});
    ASSERT_EQ(scripted.exitCode, 0) << scripted.err.toStdString();
  }
  // The command as a route runs it: one answer, the clicked flag as its data.
  HttpResult click(const std::optional<QString>& windowId, const QString& remoteId, int timeoutSeconds) {
    SubWindowCommand command;
    command.remoteId = remoteId;
    command.pluginType = PluginType::desktop;
    command.methodCommand = u"RemoteDesktopCommand"_s;
    command.requestArgs = QCborMap{{u"eventType"_s, 1}, {u"session_id"_s, u"r=A;p=desktop;t=desktop;"_s}};
    command.windowId = windowId;
    auto action = [command]() { return SubWindowMessenger::sendSubWindowCommand(command, SubAnswerType::boolean); };
    auto mapper = [](const QCborValue& answer) {
      return RawResponse::success(u"t1"_s, u"Mouse click success"_s, answer.toBool());
    };
    bool done = false;
    HttpResult result;
    auto run = [](decltype(action) act, decltype(mapper) map, int seconds, HttpResult* out, bool* finished) -> QCoro::Task<> {
      QCoro::Task<HttpResult> running =
          ExecuteTaskHelper::executeSimpleUITask(act, map, u"Mouse click failed"_s, nullptr, u"t1"_s, seconds);
      *out = co_await running;
      *finished = true;
    };
    run(action, mapper, timeoutSeconds, &result, &done);
    EXPECT_TRUE(waitUntil([&] { return done; }, 30000));
    return result;
  }
  static int codeOf(const HttpResult& result) { return result.body.toObject().value(u"code"_s).toInt(); }
  static QString messageOf(const HttpResult& result) { return result.body.toObject().value(u"message"_s).toString(); }
};

}  // namespace

TEST_F(SubWindowCommandE2eTest, TheSessionWindowsAnswerBecomesTheRoutesAnswer) {
  const QString window = openSessionWindow();
  ASSERT_NO_FATAL_FAILURE(script(window, uR"([true, null, {"error":"x"}, "clicked", "never"])"_s));

  const HttpResult clicked = click(window, u"A"_s, 5);
  EXPECT_EQ(clicked.statusCode, 200);
  EXPECT_EQ(codeOf(clicked), 0);
  EXPECT_EQ(clicked.body.toObject().value(u"data"_s), QJsonValue(true));

  const struct {
    QString message;
  } failures[] = {{u"Sub window returned null for command: RemoteDesktopCommand"_s},
                  {u"Sub window returned error: x"_s},
                  {u"Sub window return type mismatch: expected=bool, actual=String"_s}};
  for (const auto& f : failures) {
    const HttpResult failed = click(window, u"A"_s, 5);
    EXPECT_EQ(failed.statusCode, 500) << f.message.toStdString();
    EXPECT_EQ(codeOf(failed), 500);
    EXPECT_EQ(messageOf(failed), f.message);
  }

  // Nobody answers: the request's own time-out ends the wait.
  const HttpResult silent = click(window, u"A"_s, 2);
  EXPECT_EQ(silent.statusCode, 504);
  EXPECT_EQ(messageOf(silent), u"Mouse click failed, time out"_s);
}

TEST_F(SubWindowCommandE2eTest, NoSessionWindowForTheHostIs118WithStatus200) {
  const HttpResult none = click(std::nullopt, u"B"_s, 5);
  EXPECT_EQ(none.statusCode, 200);
  EXPECT_EQ(codeOf(none), 118);
  EXPECT_EQ(messageOf(none), u"No window found for remoteId: B, pluginType: PluginType.desktop"_s);
  // A window id that is no open window answers nothing.
  const HttpResult gone = click(u"99"_s, u"B"_s, 5);
  EXPECT_EQ(gone.statusCode, 500);
  EXPECT_EQ(messageOf(gone), u"Sub window returned null for command: RemoteDesktopCommand"_s);
}
