// Tool-server console commands on an open console window over the stand-in core: what is typed
// (in the core's call log), when the wait ends and what it answers.

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>

#include "cmd_page_fixture.h"
#include "extension_http_request_on_cmd_vm.h"
#include "ui_event_bus.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

SmallRect cmdToolRect(int top, int bottom) { return SmallRect{0, top, 119, bottom}; }

class CmdToolCommandPageTest : public CmdPageTest {
 protected:
  RemoteCmdVM& openConsole() {
    connectConsole(u"C1"_s);
    RemoteCMDPage& p = open(u"C1"_s);
    return *p.cmdVM();
  }
  // Fires a console command as the session window's message handler does; the answer or error
  // lands in `answer` / `error`.
  void fire(QCborMap payload) {
    payload.insert(u"eventType"_s, 9);
    [](QCborMap body, std::shared_ptr<std::optional<QString>> answer,
       std::shared_ptr<std::optional<QString>> error) -> QCoro::Task<> {
      try {
        QCoro::Task<QCborValue> waiting =
            UIEventBus::share().fireAndWait(VNUIEvent{u"cmd2"_s, VNUIEventType::remote_shell_command, body}, 60000);
        const QCborValue value = co_await std::move(waiting);
        *answer = value.toString();
      } catch (const UIEventError& e) {
        *error = e.message();
      }
    }(std::move(payload), answer, error);
    QCoreApplication::processEvents();
  }
  // The console's rows `texts` from `top` on, the cursor after the last one.
  static void show(RemoteCmdVM& vm, int top, const QStringList& texts) {
    vm.onChangeCursor({}, Coord{0, static_cast<short>(top + texts.size() - 1)}, {}, cmdToolRect(top, 29), 0x07);
    QByteArray rows;
    for (const QString& text : texts) rows += consoleRow(text);
    vm.onChangeScreenBuffer(rows);
  }

  std::shared_ptr<std::optional<QString>> answer = std::make_shared<std::optional<QString>>();
  std::shared_ptr<std::optional<QString>> error = std::make_shared<std::optional<QString>>();
};

TEST_F(CmdToolCommandPageTest, TheCommandIsTypedAndItsOutputAnsweredOnceTheFreshPromptShows) {
  RemoteCmdVM& vm = openConsole();
  // The console's whole window arrives, blank rows below the prompt included.
  show(vm, 0, {u"C:\\Users\\x>"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s});
  fire({{u"command"_s, u"dir"_s}, {u"args"_s, u"a b,c&d"_s}});
  EXPECT_EQ(sentStrings(), QStringList{secret(u"dir \"a b\" c^&d"_s)});
  EXPECT_EQ(calls(u"control_cmd_send_char"_s).size(), 1);
  show(vm, 0, {u"C:\\Users\\x>dir \"a b\" c^&d"_s, u"one"_s, u"two"_s, u"three"_s, u""_s});
  advance(200);
  EXPECT_FALSE(answer->has_value()) << "no fresh prompt yet";
  show(vm, 0, {u"C:\\Users\\x>dir \"a b\" c^&d"_s, u"one"_s, u"two"_s, u"three"_s, u""_s, u"C:\\Users\\x>"_s});
  advance(ExtensionHttpRequestOnCmdVM::kPollMs);
  ASSERT_TRUE(answer->has_value()) << error->value_or(u"-"_s).toStdString();
  EXPECT_EQ(**answer, u"one\ntwo\nthree"_s);
}

TEST_F(CmdToolCommandPageTest, AMissingRowKeepsItWaitingAndLowercaseDrivesAnswerEmpty) {
  RemoteCmdVM& vm = openConsole();
  show(vm, 0, {u"c:\\tmp>"_s});
  fire({{u"command"_s, u"dir"_s}});
  show(vm, 0, {u"c:\\tmp>dir"_s, u"one"_s});
  show(vm, 3, {u"three"_s, u"c:\\tmp>"_s});  // row 2 has not arrived
  advance(500);
  EXPECT_FALSE(answer->has_value());
  show(vm, 2, {u"two"_s});
  advance(ExtensionHttpRequestOnCmdVM::kPollMs);
  ASSERT_TRUE(answer->has_value()) << error->value_or(u"-"_s).toStdString();
  EXPECT_EQ(**answer, u""_s) << "the parser knows only capital drive letters";
}

TEST_F(CmdToolCommandPageTest, BadPayloadsAndTimeOutsFailWithTheirMessages) {
  RemoteCmdVM& vm = openConsole();
  auto completer = std::make_shared<UIEventCompleter>();
  ExtensionHttpRequestOnCmdVM::handleRequest(vm.shared_from_this(), VNUIEventType::remote_shell_command,
                                             QCborArray{u"dir"_s}, completer);
  ASSERT_TRUE(completer->isDone());
  EXPECT_EQ(completer->error(), std::optional<QString>(u"Expected Map payload, got List"_s));
  EXPECT_EQ(log.matching(u"[handleRequest] error: Expected Map payload, got List"_s).size(), 1);

  show(vm, 0, {u"C:\\>"_s});
  fire({{u"command"_s, u"ping"_s}, {u"args"_s, u"-t,host"_s}});
  advance(59950);
  EXPECT_FALSE(error->has_value());
  advance(200);
  ASSERT_TRUE(error->has_value());
  EXPECT_EQ(**error, u"remote_shell_command timeout"_s);
  EXPECT_EQ(log.matching(u"[handleRequest] error: remote_shell_command timeout"_s).size(), 1);
  EXPECT_EQ(log.matching(u"remote_shell_command timeout: ping -t host"_s).size(), 1);
}

}  // namespace
