// The SSH window against the system's OpenSSH server on loopback: logging in through the form,
// the shell in the terminal, the known host key and the tool server's SSH commands.

#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtGui/QKeyEvent>

#include "ssh_page_fixture.h"
#include "sshd_peer.h"
#include "ui_event_bus.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::peers::SshdPeer;

namespace vn::test {
namespace {

class RemoteSshPageInteropTest : public SshPageTest {
 protected:
  static void SetUpTestSuite() {
    if (!SshdPeer::available()) return;
    peer = new SshdPeer();
    started = peer->start();
    // A prompt of a known form, and no bracketed-paste switches around each command line. The
    // server gives the shell no locale, and in the C locale the line editor takes a byte above
    // ASCII that comes in a packet of its own for a meta key and drops it: typed UTF-8 reaches
    // the shell only when it is set up for UTF-8, as a user's shell is.
    writeText(peer->home() + "/.bash_profile",
              "PS1='vn-ssh-test@peer:\\w\\$ '\nexport LANG=C.UTF-8\n"
              "bind 'set enable-bracketed-paste off' 2>/dev/null\nbind 'set convert-meta off' 2>/dev/null\n"
              "bind 'set input-meta on' 2>/dev/null\nbind 'set output-meta on' 2>/dev/null\n");
  }
  static void TearDownTestSuite() {
    delete peer;
    peer = nullptr;
  }
  void SetUp() override {
    SshPageTest::SetUp();
    if (!SshdPeer::available()) GTEST_SKIP() << SshdPeer::unavailableReason();
    ASSERT_TRUE(started) << peer->process().log();
  }
  static void writeText(const std::string& path, const std::string& text) { vn::test::peers::writeText(path, text); }

  RemoteSSHPage& openOnPeer() {
    RemoteSSHPage& p = open(u"100000001"_s);
    p.initAddress(u"127.0.0.1:"_s + QString::number(peer->port()));
    return p;
  }
  bool logIn(const QString& password) { return SshPageTest::logIn(QString::fromUtf8(SshdPeer::kUser), password); }
  // The shell opens after the login; its first prompt shows it is ready for keys.
  bool waitPrompt() {
    return settle([&] { return screenText().contains(u"vn-ssh-test@peer:~$"_s); });
  }
  // Runs the loop (moving the manual clock a little each round) until `done`.
  bool settle(const std::function<bool()>& done, int timeoutMs = 15000) {
    return waitUntil(
        [&] {
          clock->advance(10);
          return done();
        },
        timeoutMs);
  }
  bool typeLine(const QString& line, const QString& marker) {
    page->terminalView()->setFocus();
    // Keys as the keyboard layout types them, characters beyond ASCII included.
    for (const QChar c : line) {
      QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? QChar(c).toUpper().unicode() : 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(page->terminalView(), &press);
    }
    QTest::keyClick(page->terminalView(), Qt::Key_Return);
    return settle([&] { return screenText().contains(marker); });
  }
  bool noSecretLogged(const QString& secret) const {
    for (const QString& line : log.lines() + console) {
      if (line.contains(secret)) return false;
    }
    return true;
  }

  static inline SshdPeer* peer = nullptr;
  static inline bool started = false;
};

TEST_F(RemoteSshPageInteropTest, AWrongPasswordIsDeniedTheRightOneOpensTheShell) {
  RemoteSSHPage& p = openOnPeer();
  ASSERT_TRUE(logIn(u"wrong-pw-1"_s));
  ASSERT_FALSE(p.isLoggedIn());
  EXPECT_EQ(p.history().last(), u"Access denied"_s);
  EXPECT_EQ(p.loginStep(), 0);
  EXPECT_TRUE(p.isInputEnabled());
  ASSERT_EQ(p.history().filter(u"Host key fingerprint: SHA256:"_s).size(), 1);
  EXPECT_TRUE(knownHostsText().startsWith(u"100000001 ssh-ed25519 SHA256:"_s)) << knownHostsText().toStdString();

  const QString password = QString::fromUtf8(SshdPeer::kPassword);
  ASSERT_TRUE(logIn(u" "_s + password + u" "_s));
  // The server's own account of the refusal goes with the page's, as the right password was once
  // refused here on a loaded machine.
  ASSERT_TRUE(p.isLoggedIn()) << p.history().join(u'\n').toStdString() << "\n" << peer->process().log();
  EXPECT_FALSE(p.loginPanel()->isVisible());
  EXPECT_EQ(p.history().filter(u"Host key fingerprint"_s).size(), 1) << "a known key is not announced again";
  ASSERT_TRUE(waitPrompt()) << screenText().toStdString();

  ASSERT_TRUE(typeLine(u"echo T=$TERM."_s, u"T=xterm-256color."_s)) << screenText().toStdString();
  const int columns = p.terminal()->columns();
  const int rows = p.terminal()->rows();
  ASSERT_TRUE(typeLine(u"stty size | sed 's/^/S=/'"_s, u"S=%1 %2"_s.arg(rows).arg(columns))) << screenText().toStdString();
  p.resize(600, 400);
  // The view fits the terminal to itself on its own resize, which may come a few events later.
  ASSERT_TRUE(settle([&] { return p.terminal()->columns() != columns; }));
  waitUntil([] { return false; }, 100);
  ASSERT_TRUE(typeLine(u"stty size | sed 's/^/R=/'"_s, u"R=%1 %2"_s.arg(p.terminal()->rows()).arg(p.terminal()->columns())))
      << screenText().toStdString();
  ASSERT_TRUE(typeLine(u"printf '%s' h\u00e9llo | od -An -tx1 | tr -d ' \\n' | sed 's/^/X=/'"_s, u"X=68c3a96c6c6f"_s))
      << screenText().toStdString();
  ASSERT_TRUE(typeLine(u"echo E=oo''ps >&2"_s, u"E=oops"_s)) << screenText().toStdString();
  EXPECT_TRUE(p.viewModel()->linesAfter(0).filter(u"E=oops"_s).size() >= 1) << "the record holds the output too";

  ASSERT_TRUE(typeLine(u"exit"_s, u"Session ended"_s)) << screenText().toStdString();
  EXPECT_TRUE(p.isSessionEnded());
  QTest::keyClicks(p.terminalView(), u"ignored"_s);  // dropped until the window closes
  EXPECT_TRUE(noSecretLogged(password));
  EXPECT_TRUE(noSecretLogged(u"wrong-pw-1"_s));
}

TEST_F(RemoteSshPageInteropTest, SshCommandsAnswerTheLinesBeforeTheFreshPrompt) {
  RemoteSSHPage& p = openOnPeer();
  ASSERT_TRUE(logIn(QString::fromUtf8(SshdPeer::kPassword)));
  ASSERT_TRUE(p.isLoggedIn());
  ASSERT_TRUE(waitPrompt()) << screenText().toStdString();
  auto answer = std::make_shared<std::optional<QString>>();
  auto error = std::make_shared<std::optional<QString>>();
  auto fire = [&](QCborMap payload) {
    answer->reset();
    error->reset();
    [](QCborMap body, std::shared_ptr<std::optional<QString>> a,
       std::shared_ptr<std::optional<QString>> e) -> QCoro::Task<> {
      try {
        QCoro::Task<QCborValue> waiting =
            UIEventBus::share().fireAndWait(VNUIEvent{u"ssh"_s, VNUIEventType::remote_ssh_command, body}, 60000);
        const QCborValue value = co_await std::move(waiting);
        *a = value.toString();
      } catch (const UIEventError& failure) {
        *e = failure.message();
      }
    }(std::move(payload), answer, error);
  };
  fire({{u"command"_s, u"printf"_s}, {u"args"_s, u"'a\\n\\033[31mb\\033[0m\\n'"_s}, {u"eventType"_s, 10}});
  ASSERT_TRUE(settle([&] { return answer->has_value() || error->has_value(); }, 30000));
  ASSERT_TRUE(answer->has_value()) << error->value_or(u"-"_s).toStdString();
  EXPECT_EQ(**answer, u"a\n\x1b[31mb\x1b[0m"_s);

  fire({{u"command"_s, u"echo \u00e9t\u00e9 | od -An -tx1 | tr -d ' '"_s}, {u"eventType"_s, 10}});
  ASSERT_TRUE(settle([&] { return answer->has_value() || error->has_value(); }, 30000));
  ASSERT_TRUE(answer->has_value()) << error->value_or(u"-"_s).toStdString();
  EXPECT_EQ(**answer, u"c3a974c3a90a"_s) << "the command reached the server as UTF-8";

  // An interactive program never shows a prompt: the request times out on the clock.
  fire({{u"command"_s, u"cat"_s}, {u"eventType"_s, 10}});
  clock->advance(60000);
  QCoreApplication::processEvents();
  ASSERT_TRUE(error->has_value());
  EXPECT_EQ(**error, u"remote_ssh_command timeout"_s);
  EXPECT_EQ(log.matching(u"[handleRequest] error: remote_ssh_command timeout"_s).size(), 1);
}

TEST_F(RemoteSshPageInteropTest, AReplacedHostKeyStopsTheAttemptBeforeThePassword) {
  {
    openOnPeer();
    ASSERT_TRUE(logIn(QString::fromUtf8(SshdPeer::kPassword)));
    ASSERT_TRUE(page->isLoggedIn());
    page.reset();
  }
  const QString stored = knownHostsText();
  ASSERT_FALSE(stored.isEmpty());
  ASSERT_TRUE(peer->stop());
  ASSERT_TRUE(peer->replaceHostKey());
  ASSERT_TRUE(peer->start()) << peer->process().log();
  ASSERT_TRUE(waitUntil([] { return peer->log().find("Server listening") != std::string::npos; }));
  const std::string before = peer->log();

  RemoteSSHPage& p = openOnPeer();
  submit(QString::fromUtf8(SshdPeer::kUser));
  ASSERT_TRUE(waitAttempt());
  ASSERT_EQ(p.loginStep(), 2) << "the changed key waits for the user's answer";
  EXPECT_TRUE(p.history().filter(stored.trimmed().section(u' ', 2)).size() == 1) << p.history().join(u'\n').toStdString();
  submit(u"no"_s);
  EXPECT_FALSE(p.isLoggedIn());
  EXPECT_EQ(p.history().last(), u"Access denied"_s);
  EXPECT_EQ(knownHostsText(), stored) << "the trusted key stays";
  waitUntil([] { return false; }, 300);  // the server logs the dropped connection
  const std::string after = peer->log().substr(before.size());
  EXPECT_EQ(after.find("password"), std::string::npos) << after;
  EXPECT_EQ(after.find("Accepted"), std::string::npos) << after;
}

}  // namespace
}  // namespace vn::test
