// The tool server's SSH commands on the view model: the prompt test, what is typed, when the wait
// ends and what it answers, on a manual clock.

#include <gtest/gtest.h>

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>

#include <memory>

#include "extension_http_request_on_ssh_vm.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "remote_ssh_vm.h"
#include "time_source.h"
#include "ui_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(SshToolCommandTest, APromptLineIsANameAtAHostOrANameBeforeAHashOrDollar) {
  struct Case {
    QString line;
    bool prompt;
  };
  const QList<Case> cases{
      {u"[root@centos ~]#"_s, true},
      {u"router#"_s, true},
      {u"user@host:~$ "_s, true},
      {u"\x1b[01;32muser@host\x1b[00m:\x1b[01;34m~/src\x1b[00m$ "_s, true},
      {u"admin@fw-01.lan#"_s, true},
      {u"$"_s, false},
      {u"#"_s, false},
      {u"user@host:~$ ls"_s, false},
      {u"total 0"_s, false},
      {u"   "_s, false},
      {u"price: 5$"_s, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtensionHttpRequestOnSshVM::_isPromptLine(c.line), c.prompt) << c.line.toStdString();
  }
  EXPECT_EQ(ExtensionHttpRequestOnSshVM::_stripAnsi(u"\x1b[?2004ha\x1b[1;31mb\x1b[0m"_s), u"ab"_s);
}

// A session that answers each typed line with scripted output.
class ScriptedSession final : public QObject, public IRemoteSSHVMDelegate {
 public:
  explicit ScriptedSession(RemoteSSHVM& vm) : _vm(vm) {}
  void onPluginDisConnected() override {}
  void initAddress(const QString&) override {}
  void writeToSession(const QByteArray& bytes) override {
    written += bytes;
    if (bytes != "\r") {
      _vm.appendOutput(QString::fromUtf8(bytes));  // the shell's echo of the typed line
    } else if (!answers.isEmpty()) {
      _vm.appendOutput(answers.takeFirst());  // its line end, the output and the next prompt
    }
  }
  QByteArray written;
  QStringList answers;

 private:
  RemoteSSHVM& _vm;
};

class SshToolCommandVmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    vm = RemoteSSHVM::create(u"rid-tool"_s);
    session = std::make_unique<ScriptedSession>(*vm);
    vm->setDelegate(session.get(), session.get());
  }
  void TearDown() override {
    vm->dispose();
    VnLogger::setImpl(nullptr);
  }
  std::shared_ptr<UIEventCompleter> run(const QCborValue& payload,
                                        VNUIEventType type = VNUIEventType::remote_ssh_command) {
    auto completer = std::make_shared<UIEventCompleter>();
    ExtensionHttpRequestOnSshVM::handleRequest(vm, type, payload, completer);
    return completer;
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  vn::test::RecordingLogger log;
  std::shared_ptr<RemoteSSHVM> vm;
  std::unique_ptr<ScriptedSession> session;
};

TEST_F(SshToolCommandVmTest, TheAnswerIsTheLinesBetweenTheCommandAndTheFreshPrompt) {
  vm->appendOutput(u"user@host:~$ "_s);
  session->answers << u"\r\na\r\n\x1b[1mb\x1b[0m\r\nuser@host:~$ "_s;
  const auto completer = run(QCborMap{{u"command"_s, u"ls"_s}, {u"args"_s, u"-1 /tmp"_s}, {u"eventType"_s, 10}});
  EXPECT_EQ(session->written, QByteArray("ls -1 /tmp\r"));
  clock->advance(ExtensionHttpRequestOnSshVM::kPollMs);
  ASSERT_TRUE(completer->isDone());
  EXPECT_EQ(completer->answer().toString(), u"a\n\x1b[1mb\x1b[0m"_s);
}

TEST_F(SshToolCommandVmTest, OnlyAPromptOfTheKnownFormsEndsTheWait) {
  vm->appendOutput(u"router#"_s);
  session->answers << u"\r\nup 3 days\r\n$"_s;
  const auto completer = run(QCborMap{{u"command"_s, u"show uptime"_s}});
  clock->advance(59000);
  EXPECT_FALSE(completer->isDone()) << "a lone $ is no prompt";
  vm->appendOutput(u"\r\nrouter#"_s);
  clock->advance(ExtensionHttpRequestOnSshVM::kPollMs);
  ASSERT_TRUE(completer->isDone());
  EXPECT_EQ(completer->answer().toString(), u"up 3 days\n$"_s);
}

TEST_F(SshToolCommandVmTest, BadPayloadsOtherTypesAndTimeOutsAnswerAsTheyShould) {
  const auto notAMap = run(QCborArray{u"ls"_s});
  ASSERT_TRUE(notAMap->isDone());
  EXPECT_EQ(notAMap->error(), std::optional<QString>(u"Expected Map payload, got List"_s));
  EXPECT_EQ(log.matching(u"[handleRequest] error: Expected Map payload, got List"_s).size(), 1);

  const auto badArgs = run(QCborMap{{u"command"_s, u"ls"_s}, {u"args"_s, 5}});
  EXPECT_EQ(badArgs->error(), std::optional<QString>(u"args must be a String, got int"_s));

  const auto other = run(QCborMap{{u"command"_s, u"ls"_s}}, VNUIEventType::remote_shell_command);
  EXPECT_FALSE(other->isDone());
  EXPECT_TRUE(session->written.isEmpty()) << "another window's type is not typed";

  vm->appendOutput(u"user@host:~$ "_s);
  const auto late = run(QCborMap{{u"command"_s, u"top"_s}});
  clock->advance(60000);
  ASSERT_TRUE(late->isDone());
  EXPECT_EQ(late->error(), std::optional<QString>(u"remote_ssh_command timeout"_s));
  EXPECT_EQ(log.matching(u"[handleRequest] error: remote_ssh_command timeout"_s).size(), 1);
  clock->advance(1000);  // the wait's own end reaches nobody
  EXPECT_EQ(log.matching(u"[handleRequest] error:"_s).size(), 3);
}

}  // namespace
