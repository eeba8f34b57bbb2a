// The SSH client against the system's OpenSSH server on loopback.

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "await_task.h"
#include "ssh_client.h"
#include "ssh_known_hosts.h"
#include "sshd_peer.h"
#include "temp_dir_test.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::waitUntil;
using vn::test::peers::SshdPeer;

namespace {

class SshClientInteropTest : public vn::test::TempDirTest {
 protected:
  static void SetUpTestSuite() {
    if (!SshdPeer::available()) return;
    peer = new SshdPeer();
    started = peer->start();
  }
  static void TearDownTestSuite() {
    delete peer;
    peer = nullptr;
  }
  void SetUp() override {
    TempDirTest::SetUp();
    if (!SshdPeer::available()) GTEST_SKIP() << SshdPeer::unavailableReason();
    ASSERT_TRUE(started) << peer->process().log();
  }

  // A client logged in with a shell of 80 x 24, collecting both streams.
  std::unique_ptr<SshClient> loggedIn() {
    auto client = std::make_unique<SshClient>();
    QObject::connect(client.get(), &SshClient::stdoutReceived, [this](const QByteArray& b) { out += b; });
    QObject::connect(client.get(), &SshClient::stderrReceived, [this](const QByteArray& b) { err += b; });
    const SshConnectResult connected = awaitTask(client->connectToHost(u"127.0.0.1"_s, peer->port()));
    EXPECT_TRUE(connected.ok) << connected.error.toStdString();
    const SshStepResult auth = awaitTask(
        client->authenticatePassword(QString::fromUtf8(SshdPeer::kUser), [] { return QString::fromUtf8(SshdPeer::kPassword); }));
    EXPECT_TRUE(auth.ok) << auth.error.toStdString();
    SshPtyConfig pty;
    pty.columns = 80;
    pty.rows = 24;
    const SshStepResult shell = awaitTask(client->openShell(pty));
    EXPECT_TRUE(shell.ok) << shell.error.toStdString();
    return client;
  }

  // Runs `line` and waits until `marker` shows in standard output.
  bool run(SshClient& client, const QByteArray& line, const QByteArray& marker) {
    client.write(line + "\r");
    return waitUntil([&] { return out.contains(marker); }, 15000);
  }

  static inline SshdPeer* peer = nullptr;
  static inline bool started = false;
  QByteArray out;
  QByteArray err;
};

TEST_F(SshClientInteropTest, AWrongPasswordIsDeniedAndAnUnreachablePortNamesTheCause) {
  SshClient client;
  const SshConnectResult connected = awaitTask(client.connectToHost(u"127.0.0.1"_s, peer->port()));
  ASSERT_TRUE(connected.ok) << connected.error.toStdString();
  EXPECT_EQ(connected.hostKey.type, u"ssh-ed25519"_s);
  EXPECT_TRUE(connected.hostKey.fingerprint.startsWith(u"SHA256:"_s));
  EXPECT_EQ(connected.hostKey.fingerprint.size(), 7 + 43) << "unpadded base64 of 32 bytes";
  const SshStepResult auth =
      awaitTask(client.authenticatePassword(QString::fromUtf8(SshdPeer::kUser), [] { return u"wrong"_s; }));
  EXPECT_FALSE(auth.ok);
  EXPECT_TRUE(waitUntil([] { return peer->log().find("Failed password for vn-ssh-test") != std::string::npos; }))
      << peer->log();

  SshClient nowhere;
  const SshConnectResult refused =
      awaitTask(nowhere.connectToHost(u"127.0.0.1"_s, vn::test::peers::freeLoopbackPort()));
  EXPECT_FALSE(refused.ok);
  EXPECT_TRUE(refused.error.contains(u"cannot connect to 127.0.0.1:"_s)) << refused.error.toStdString();
  const SshStepResult noShell = awaitTask(nowhere.openShell({}));
  EXPECT_FALSE(noShell.ok);
  nowhere.write("dropped");  // nothing open: nothing happens
}

TEST_F(SshClientInteropTest, TheShellHasItsTerminalTypeSizeUtf8InputStderrAndExitStatus) {
  std::unique_ptr<SshClient> client = loggedIn();
  ASSERT_TRUE(client->isShellOpen());
  ASSERT_TRUE(run(*client, "echo T=$TERM.", "T=xterm-256color.")) << out.toStdString();
  ASSERT_TRUE(run(*client, "stty size | sed 's/^/S=/'", "S=24 80")) << out.toStdString();
  client->changeWindowSize(100, 30, 0, 0);
  ASSERT_TRUE(run(*client, "stty size | sed 's/^/S=/'", "S=30 100")) << out.toStdString();
  // The typed bytes reach the server unchanged: od shows é as its two UTF-8 bytes.
  ASSERT_TRUE(run(*client, QString(u"printf '%s' h\u00e9llo | od -An -tx1 | tr -d ' \\n' | sed 's/^/X=/;s/$/./'"_s).toUtf8(),
                  "X=68c3a96c6c6f."))
      << out.toStdString();
  // The pseudo-terminal joins both streams; a shell without one keeps them apart, so only the
  // output matters here: what the command wrote to its error stream shows.
  ASSERT_TRUE(run(*client, "echo E=oops >&2", "E=oops")) << out.toStdString();
  int status = -100;
  QObject::connect(client.get(), &SshClient::shellEnded, [&status](int s) { status = s; });
  client->write("exit 3\r");
  ASSERT_TRUE(waitUntil([&] { return status != -100; }, 15000)) << out.toStdString();
  EXPECT_EQ(status, 3);
  EXPECT_FALSE(client->isShellOpen());
  EXPECT_EQ(client->exitStatus(), 3);
  client->write("after the end\r");  // dropped, no crash
}

TEST_F(SshClientInteropTest, KnownHostsStoreTheKeyAndTellAReplacedOne) {
  SshKnownHosts hosts(filePath(u"conf/known"_s));
  SshClient first;
  const SshConnectResult a = awaitTask(first.connectToHost(u"127.0.0.1"_s, peer->port()));
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(hosts.check(u"100000001"_s, a.hostKey), SshKnownHosts::Verdict::unknown);
  ASSERT_TRUE(hosts.store(u"100000001"_s, a.hostKey));
  struct stat info {};
  ASSERT_EQ(::stat(hosts.path().toLocal8Bit().constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(hosts.check(u"100000001"_s, a.hostKey), SshKnownHosts::Verdict::match);

  ASSERT_TRUE(peer->stop());
  ASSERT_TRUE(peer->replaceHostKey());
  ASSERT_TRUE(peer->start()) << peer->process().log();
  SshClient second;
  const SshConnectResult b = awaitTask(second.connectToHost(u"127.0.0.1"_s, peer->port()));
  ASSERT_TRUE(b.ok);
  EXPECT_NE(b.hostKey.fingerprint, a.hostKey.fingerprint);
  EXPECT_EQ(hosts.check(u"100000001"_s, b.hostKey), SshKnownHosts::Verdict::changed);
}

// A window slower than the shell's output: the client stops reading at its bound and starts again
// each time the window takes a part, so every byte arrives once and in order and the backlog
// stays near a megabyte however long the output.
TEST_F(SshClientInteropTest, OutputFasterThanTheWindowTakesItArrivesWholeWithABoundedBacklog) {
  std::unique_ptr<SshClient> client = loggedIn();
  ASSERT_TRUE(run(*client, "stty -echo; echo REA\"\"DY", "READY")) << out.toStdString();
  qsizetype mostPending = 0;
  QObject::connect(client.get(), &SshClient::stdoutReceived, [&](const QByteArray&) {
    mostPending = std::max(mostPending, client->pendingOutputBytes());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  });
  out.clear();
  ASSERT_TRUE(run(*client, "seq 1 400000; echo FLOOD_\"\"END", "FLOOD_END")) << out.right(200).toStdString();
  QByteArray expected;
  for (int i = 1; i <= 400000; ++i) expected += QByteArray::number(i) + "\r\n";
  const qsizetype at = out.indexOf(expected);
  ASSERT_GE(at, 0) << "the numbers arrived broken or out of order";
  EXPECT_EQ(out.indexOf("400000\r\n", at + expected.size()), -1) << "part of the output arrived twice";
  // Seen after each turn took its part (128 KiB): the backlog reached the bound, so the reading
  // stopped and started again, and it never went much above it.
  EXPECT_GE(mostPending, 768 * 1024);
  EXPECT_LE(mostPending, 1024 * 1024 + 192 * 1024);
}

}  // namespace
