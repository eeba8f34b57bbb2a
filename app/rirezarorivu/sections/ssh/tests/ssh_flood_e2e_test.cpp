// End to end on the stand-ins: output floods through the SSH window's road (vn-ssh-standin's
// shell, the stand-in core's tunnel, the client, the page): the client holds a bounded part of a
// flood, Ctrl+C typed during one reaches the shell at once, and the view paints what came last.

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "await_task.h"
#include "peer_process.h"
#include "ssh_client.h"
#include "ssh_page_fixture.h"

using namespace Qt::Literals::StringLiterals;
namespace peers = vn::test::peers;

namespace vn::test {
namespace {

class SshFloodTest : public SshPageTest {
 protected:
  void SetUp() override {
    SshPageTest::SetUp();
    folder = peers::makeTempFolder("vn-ssh-flood-");
    ASSERT_FALSE(folder.empty());
    password = QString::number(QRandomGenerator::global()->generate64(), 36).toStdString() + "-pw";
    const std::string account = folder + "/account.json";
    ASSERT_TRUE(peers::writeText(account, "{\"user\":\"demo\",\"password\":\"" + password + "\"}"));
    ::chmod(account.c_str(), 0600);
    ::mkdir((folder + "/home").c_str(), 0700);
    peers::writeText(folder + "/home/.bash_profile",
                     "PS1='demo@standin:\\w\\$ '\nbind 'set enable-bracketed-paste off' 2>/dev/null\n");
    ASSERT_TRUE(server.start({VN_SSH_STANDIN_PATH, "--dir", folder + "/server", "--account", account, "--home",
                              folder + "/home"},
                             folder, folder + "/server.out"));
    ASSERT_TRUE(peers::waitReady(server, [this] { return readPort() > 0; }, 10000)) << server.log();
    ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"ssh-target"_s},
                                              {u"target"_s, QString(u"127.0.0.1:"_s + QString::number(readPort()))}}));
  }
  void TearDown() override {
    harness().command(QJsonObject{{u"cmd"_s, u"ssh-target"_s}, {u"target"_s, u"127.0.0.1:1"_s}});
    SshPageTest::TearDown();
    server.stop();
    peers::removeTree(folder);
  }
  int readPort() const {
    const std::string log = peers::readText(folder + "/server.out");
    const size_t end = log.find('\n');
    if (end == std::string::npos) return 0;
    return QJsonDocument::fromJson(QByteArray::fromStdString(log.substr(0, end))).object().value(u"port"_s).toInt();
  }
  bool settle(const std::function<bool()>& done, int timeoutMs = 15000) {
    return waitUntil(
        [&] {
          clock->advance(10);
          return done();
        },
        timeoutMs);
  }

  // The user name, then the password once the form asks for it (the host key checked first).
  bool signInToShell() {
    submit(u"demo"_s);
    if (!waitAttempt()) return false;
    if (!page->isLoggedIn() && page->loginStep() == 1) {
      submit(QString::fromStdString(password));
      if (!waitAttempt()) return false;
    }
    return page->isLoggedIn();
  }

  std::string folder;
  std::string password;
  peers::PeerProcess server;
};

// A flood the window does not take for seconds (its thread busy) is not read from the server
// meanwhile: the client holds at most about a megabyte, so Ctrl+C typed afterwards reaches the
// shell at once and its prompt comes after a bounded tail, not after everything read meanwhile.
TEST_F(SshFloodTest, AFloodTheWindowDoesNotTakeStaysBoundedAndCtrlCComesThroughAtOnce) {
  SshClient client;
  QByteArray out;
  qint64 delivered = 0;
  QObject::connect(&client, &SshClient::stdoutReceived, [&](const QByteArray& b) {
    delivered += b.size();
    out += b;
    out = out.right(4096);
  });
  const SshConnectResult connected = awaitTask(client.connectToHost(u"127.0.0.1"_s, readPort()));
  ASSERT_TRUE(connected.ok) << connected.error.toStdString();
  const QString secret = QString::fromStdString(password);
  const SshStepResult auth = awaitTask(client.authenticatePassword(u"demo"_s, [secret] { return secret; }));
  ASSERT_TRUE(auth.ok) << auth.error.toStdString();
  ASSERT_TRUE(awaitTask(client.openShell(SshPtyConfig{})).ok);
  // The stand-in's shell runs as the machine's own user: its prompt ends in "#" for root.
  ASSERT_TRUE(waitUntil([&] { return out.contains("demo@standin:~"); }, 15000)) << out.toStdString();

  client.write("yes 0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz\r");
  ASSERT_TRUE(waitUntil([&] { return delivered > 4 * 1024 * 1024; }, 20000)) << "the flood never came";
  // The window's thread is busy for four seconds; the server keeps producing.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  EXPECT_LE(client.pendingOutputBytes(), 2 * 1024 * 1024) << "the client kept reading while nobody took the output";
  client.write("\x03");
  const qint64 atInterrupt = delivered;
  out.clear();
  ASSERT_TRUE(waitUntil([&] { return (out.contains("demo@standin:~# ") || out.contains("demo@standin:~$ ")); }, 30000)) << out.right(200).toStdString();
  // What came between Ctrl+C and the prompt: the client's hand-over, the server's window and the
  // pseudo-terminal's buffers, not four seconds of the flood.
  EXPECT_LT(delivered - atInterrupt, 16 * 1024 * 1024) << (delivered - atInterrupt) << " bytes before the prompt";
  client.write("echo after-flood\r");
  EXPECT_TRUE(waitUntil([&] { return out.contains("\r\nafter-flood\r\n"); }, 15000)) << out.right(200).toStdString();
}

// A burst of output ended by Ctrl+C: the terminal shows the shell's prompt soon after and the
// view paints it without anything else (a resize) happening.
TEST_F(SshFloodTest, AfterABurstEndedByCtrlCTheViewPaintsThePrompt) {
  ASSERT_EQ(connect(makeHost(u"100000001"_s), PluginType::ssh), 0);
  ASSERT_TRUE(StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::ssh, u"100000001"_s) == PluginState::success; }));
  RemoteSSHPage& p = open(u"100000001"_s);
  ASSERT_TRUE(signInToShell()) << p.history().join(u'\n').toStdString();
  ASSERT_TRUE(settle([&] { return screenText().contains(u"demo@standin:~"_s); }));

  // Paints of the terminal's viewport, counted as they happen.
  // Paints and model changes in one sequence, so "painted after the last change" can be asked.
  struct PaintCounter : QObject {
    int paints = 0;
    int sequence = 0;
    int lastPaint = 0;
    int lastChange = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        ++paints;
        lastPaint = ++sequence;
      }
      return false;
    }
  } counter;
  p.terminalView()->viewport()->installEventFilter(&counter);
  QObject::connect(p.terminal(), &vn::terminal::TerminalModel::changed, &counter,
                   [&counter] { counter.lastChange = ++counter.sequence; });
  const auto typeKeys = [&](const QString& keys) {
    for (const QChar c : keys) {
      const int key = c == u'\r' ? int(Qt::Key_Return) : int(QChar(c).toUpper().unicode());
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(p.terminalView(), &press);
    }
  };
  typeKeys(u"seq 1 3000000\r"_s);
  static const QRegularExpression counting(u"\n\\d{4,}\n"_s);
  ASSERT_TRUE(settle([&] { return counting.match(screenText()).hasMatch(); }))
      << screenText().right(300).toStdString();
  QElapsedTimer burst;
  burst.start();
  settle([&] { return burst.elapsed() >= 1500; });
  const int paintsDuringBurst = counter.paints;
  EXPECT_GT(paintsDuringBurst, 3) << "the view kept painting while the output came";
  QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, u"\x03"_s);
  QCoreApplication::sendEvent(p.terminalView(), &ctrlC);
  QElapsedTimer sinceInterrupt;
  sinceInterrupt.start();
  const auto promptLast = [&] {
    const int cursorLine = p.terminal()->scrollbackLines() + p.terminal()->cursorY();
    const QString line = p.terminal()->lineText(cursorLine);
    return line.startsWith(u"demo@standin:~#"_s) || line.startsWith(u"demo@standin:~$"_s);
  };
  ASSERT_TRUE(settle(promptLast, 20000)) << screenText().right(300).toStdString();
  EXPECT_LT(sinceInterrupt.elapsed(), 5000) << "the prompt came only after the backlog";
  EXPECT_TRUE(settle([&] { return counter.lastPaint > counter.lastChange; }, 1000)) << "the prompt was never painted";
  p.terminalView()->viewport()->removeEventFilter(&counter);
}

}  // namespace
}  // namespace vn::test
