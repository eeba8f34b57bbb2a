// End to end on the stand-ins: the SSH window logs in to vn-ssh-standin through the stand-in
// core's SSH tunnel and works in its shell; the tunnel's end reaches the window.

#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>

#include <sys/stat.h>

#include "await_task.h"
#include "app_localizations.h"
#include "l10n.h"
#include "peer_process.h"
#include "ssh_client.h"
#include "ssh_page_fixture.h"
#include "terminal_model.h"
#include "terminal_view.h"
#include "ui_event_bus.h"

using namespace Qt::Literals::StringLiterals;
namespace peers = vn::test::peers;

namespace vn::test {
namespace {

// Gives each test a temporary folder of its own, a login server started in it with a random
// password, and a harness whose SSH target is that server. The helpers type into the page's
// terminal view and poll the screen text, since the shell, the tunnel and the window all run
// asynchronously.
class RemoteSshLiveTest : public SshPageTest {
 protected:
  void SetUp() override {
    SshPageTest::SetUp();
    folder = peers::makeTempFolder("vn-ssh-standin-");
    ASSERT_FALSE(folder.empty());
    // A password made anew for each run cannot turn up in a log by chance, which gives the search
    // for leaks at the end of the login test its meaning.
    password = QString::number(QRandomGenerator::global()->generate64(), 36).toStdString() + "-pw";
    const std::string account = folder + "/account.json";
    ASSERT_TRUE(peers::writeText(account, "{\"user\":\"demo\",\"password\":\"" + password + "\"}"));
    ::chmod(account.c_str(), 0600);
    ::mkdir((folder + "/home").c_str(), 0700);
    // A prompt of a known form in the shell's home.
    peers::writeText(folder + "/home/.bash_profile",
                     "PS1='demo@standin:\\w\\$ '\nbind 'set enable-bracketed-paste off' 2>/dev/null\n");
    // The server's output goes to server.out, where readPort() finds the port; the account file
    // and the home folder have to exist before this start.
    ASSERT_TRUE(server.start({VN_SSH_STANDIN_PATH, "--dir", folder + "/server", "--account", account, "--home",
                              folder + "/home"},
                             folder, folder + "/server.out"));
    // The port is known only after the server has printed it, so the target below can be set only
    // after this wait.
    ASSERT_TRUE(peers::waitReady(server, [this] { return readPort() > 0; }, 10000)) << server.log();
    ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"ssh-target"_s},
                                              {u"target"_s, QString(u"127.0.0.1:"_s + QString::number(readPort()))}}));
  }
  void TearDown() override {
    // The target is turned away from this test's server before that server stops; the folder goes
    // last because the server works in it.
    harness().command(QJsonObject{{u"cmd"_s, u"ssh-target"_s}, {u"target"_s, u"127.0.0.1:1"_s}});
    SshPageTest::TearDown();
    server.stop();
    peers::removeTree(folder);
  }
  // Parses the first line of the server's output as JSON: {"port":40022} gives 40022. Until the
  // line end has arrived the result is 0, so a half-written line is never parsed; a line that is
  // no JSON object also gives 0, which SetUp() takes as "not ready".
  int readPort() const {
    const std::string log = peers::readText(folder + "/server.out");
    const size_t end = log.find('\n');
    if (end == std::string::npos) return 0;
    return QJsonDocument::fromJson(QByteArray::fromStdString(log.substr(0, end))).object().value(u"port"_s).toInt();
  }
  // Polls `done` and moves the fixture's clock on by 10 before each check, so work that waits on
  // that clock goes on while the real server answers.
  bool settle(const std::function<bool()>& done, int timeoutMs = 15000) {
    return waitUntil(
        [&] {
          clock->advance(10);
          return done();
        },
        timeoutMs);
  }
  bool typeLine(const QString& line, const QString& marker) {
    const QString keys = line + u'\r';
    for (const QChar c : keys) {
      // Qt's codes for letters equal the upper-case ASCII codes, so 'a' is sent as 65, Qt::Key_A.
      // A character from 128 up has key code 0 and travels in the event's text alone.
      QKeyEvent press(QEvent::KeyPress, c == u'\r' ? Qt::Key_Return : (c.unicode() < 128 ? QChar(c).toUpper().unicode() : 0),
                      Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(page->terminalView(), &press);
    }
    return settle([&] { return screenText().contains(marker); });
  }

  // A key press as the keyboard delivers it to the terminal view.
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(page->terminalView(), &event);
  }
  // Logs in through the core's tunnel and waits for the shell's prompt.
  bool openShell() {
    // The order is fixed: the tunnel has to be up before the page is opened, and the page has to
    // be logged in before a prompt can appear.
    if (connect(makeHost(u"100000001"_s), PluginType::ssh) != 0) return false;
    if (!StandinHarness::waitFor(
            [] { return VNPluginMgr::share().state(PluginType::ssh, u"100000001"_s) == PluginState::success; })) {
      return false;
    }
    open(u"100000001"_s);
    // logIn() returning true means only that the attempt came to its end, as it does for a wrong
    // password too; isLoggedIn() tells whether it was accepted.
    if (!logIn(u"demo"_s, QString::fromStdString(password)) || !page->isLoggedIn()) return false;
    return settle([&] { return screenText().contains(u"demo@standin:~"_s); });
  }

  // Open TCP connections to the tunnel at `port` (either end in this machine's table).
  static int establishedTo(int port) {
    // The kernel's table of IPv4 sockets; -1 for an unreadable table keeps that case apart from
    // "no connections".
    QFile table(u"/proc/net/tcp"_s);
    if (!table.open(QIODevice::ReadOnly)) return -1;
    int count = 0;
    // mid(1) skips the table's heading line.
    for (const QByteArray& line : table.readAll().split('\n').mid(1)) {
      const QList<QByteArray> fields = line.simplified().split(' ');
      if (fields.size() < 4 || fields[3] != "01") continue;  // 01: established
      // Field 2 is the remote address in hexadecimal, such as "0100007F:1F90", whose port part
      // 1F90 is 8080. Only the connecting end has the tunnel's port as its remote one, so a
      // loopback connection counts once although both its ends are in the table.
      if (fields[2].split(':').value(1).toInt(nullptr, 16) == port) ++count;
    }
    return count;
  }

  std::string folder;
  std::string password;
  peers::PeerProcess server;
};

// The host key is checked before any secret is asked for; a key met for the first time is kept
// and shown, a changed one is shown beside the trusted one and trusted only on the user's "yes".
TEST_F(RemoteSshLiveTest, ThePasswordIsAskedOnlyOnceTheHostKeyIsKnownOrAccepted) {
  ASSERT_EQ(connect(makeHost(u"100000003"_s), PluginType::ssh), 0);
  ASSERT_TRUE(StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::ssh, u"100000003"_s) == PluginState::success; }));
  // A SHA-256 digest has 32 bytes, or 256 bits; at 6 bits a character that makes 43 base64
  // characters without padding.
  const QRegularExpression fingerprint(u"SHA256:[A-Za-z0-9+/]{43}$"_s);
  {
    // First visit: no key is stored for this device, so the offered one is kept and the login goes
    // straight on to the password.
    RemoteSSHPage& p = open(u"100000003"_s);
    ASSERT_TRUE(p.port().has_value());
    submit(u"demo"_s);
    // Checked right after the submit, before the event loop runs again and can bring the answer.
    EXPECT_FALSE(p.isInputEnabled()) << "nothing is asked while the key is checked";
    EXPECT_EQ(p.loginStep(), 0);
    ASSERT_TRUE(waitAttempt());
    ASSERT_EQ(p.history().size(), 2) << p.history().join(u'\n').toStdString();
    EXPECT_TRUE(p.history()[1].startsWith(u"Host key fingerprint: SHA256:"_s));
    EXPECT_TRUE(fingerprint.match(p.history()[1]).hasMatch()) << p.history()[1].toStdString();
    const QString prompt = u"demo@127.0.0.1's password\uFF1A"_s;
    EXPECT_EQ(p.loginField()->text(), prompt);
    EXPECT_EQ(p.loginStep(), 1);
    EXPECT_TRUE(knownHostsText().startsWith(u"100000003 ssh-ed25519 SHA256:"_s)) << knownHostsText().toStdString();
    // The password is never shown.
    QTest::keyClicks(p.loginField(), u"ab"_s);
    QTest::keyClick(p.loginField(), Qt::Key_Backspace);
    EXPECT_EQ(p.typedPassword(), u"a"_s);
    EXPECT_EQ(p.loginField()->text(), prompt);
    EXPECT_FALSE(p.loginField()->isUndoAvailable()) << "no typed character stays in the field's undo history";
    // The page is destroyed here, so `p` must not be used past this line; the second visit starts
    // with a new page.
    page.reset();
  }
  // Everything from the third field on, which is the fingerprint the server really has.
  const QString real = knownHostsText().trimmed().section(u' ', 2);
  // Well formed, with 43 characters, but not the server's fingerprint, so the check has to answer
  // "changed" and not fail on the format.
  const QString trusted = u"SHA256:"_s + QString(43, u'A');
  {
    // The block's end closes the file and so flushes the planted line before the next login reads
    // it.
    QFile file(pageServices->knownHostsPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((u"100000003 ssh-ed25519 "_s + trusted + u"\n"_s).toUtf8());
  }

  RemoteSSHPage& p = open(u"100000003"_s);
  const int tunnel = *p.port();
  // The baseline is taken before the login starts; the checks below compare with it instead of
  // assuming that nothing else is connected to the tunnel.
  const int before = establishedTo(tunnel);
  submit(u"demo"_s);
  ASSERT_TRUE(waitAttempt());
  // The login steps run 0 for the user name, 1 for the password and 2 for the answer about a
  // changed key.
  ASSERT_EQ(p.loginStep(), 2) << p.history().join(u'\n').toStdString();
  const AppLocalizations& texts = ::l10n();
  // mid(1) leaves out the line of the user name; the rest has to be exactly the warning, the
  // trusted key and the offered key, in this order.
  EXPECT_EQ(p.history().mid(1), (QStringList{texts.sshHostKeyChanged(), texts.sshHostKeyTrusted(u"ssh-ed25519 "_s + trusted),
                                             texts.sshHostKeyOffered(u"ssh-ed25519 "_s + real)}));
  EXPECT_EQ(p.loginField()->text(), texts.sshHostKeyAcceptPrompt());
  EXPECT_GT(establishedTo(tunnel), before) << "the connection waits for the answer";
  // Anything but "yes" refuses the key and closes the connection at once.
  submit(u"y"_s);
  // The refusal is checked without a wait, so it has to take effect within the submit itself; the
  // closing of the connection reaches the socket table later and is polled.
  EXPECT_EQ(p.history().mid(p.history().size() - 2), (QStringList{texts.sshHostKeyRefused(), u"Access denied"_s}));
  EXPECT_EQ(p.loginStep(), 0);
  EXPECT_TRUE(waitUntil([&] { return establishedTo(tunnel) == before; }, 5000))
      << establishedTo(tunnel) << " connections to the tunnel stay open";
  EXPECT_TRUE(knownHostsText().contains(trusted)) << "the trusted key stays";

  // "yes" trusts the offered key; only then is the password asked for.
  submit(u"demo"_s);
  ASSERT_TRUE(waitAttempt());
  // The same question comes again, because the refusal stored nothing.
  ASSERT_EQ(p.loginStep(), 2);
  // The blanks and capitals show that the answer is trimmed and compared without regard to case.
  submit(u" YES "_s);
  EXPECT_EQ(p.history().last(), texts.sshHostKeyReplaced());
  EXPECT_EQ(p.loginStep(), 1);
  // Comparing the whole text proves that the new key replaced the old line and was not added
  // beside it.
  EXPECT_EQ(knownHostsText(), u"100000003 ssh-ed25519 "_s + real + u"\n"_s);
  submit(QString::fromStdString(password));
  ASSERT_TRUE(waitAttempt());
  EXPECT_TRUE(p.isLoggedIn()) << p.history().join(u'\n').toStdString();
  EXPECT_EQ(log.matching(u"[remote_ssh_page] [answerHostKey] new host key trusted for 100000003"_s).size(), 1);
}

// A wrong password closes its connection, as every refused attempt does.
TEST_F(RemoteSshLiveTest, ADeniedPasswordClosesItsConnection) {
  ASSERT_EQ(connect(makeHost(u"100000004"_s), PluginType::ssh), 0);
  ASSERT_TRUE(StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::ssh, u"100000004"_s) == PluginState::success; }));
  RemoteSSHPage& p = open(u"100000004"_s);
  const int tunnel = *p.port();
  // Counted while the page is open but before the login, so the later return to this number means
  // that the attempt's own connection is gone.
  const int before = establishedTo(tunnel);
  ASSERT_TRUE(logIn(u"demo"_s, u"wrong-pw"_s));
  EXPECT_FALSE(p.isLoggedIn());
  EXPECT_EQ(p.history().last(), u"Access denied"_s);
  EXPECT_TRUE(waitUntil([&] { return establishedTo(tunnel) == before; }, 5000))
      << establishedTo(tunnel) << " connections to the tunnel stay open";
}

// One session from login to exit: typed commands, a command that comes over the event bus, the
// shell's end, and last a search for the password in everything that was logged.
TEST_F(RemoteSshLiveTest, LoggingInThroughTheCoresTunnelGivesAWorkingShell) {
  ASSERT_EQ(connect(makeHost(u"100000001"_s), PluginType::ssh), 0);
  ASSERT_TRUE(StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::ssh, u"100000001"_s) == PluginState::success; }));
  RemoteSSHPage& p = open(u"100000001"_s);
  ASSERT_TRUE(p.port().has_value()) << "the tunnel's address comes from the feature";
  EXPECT_NE(*p.port(), readPort()) << "the window reaches the server through the tunnel only";

  ASSERT_TRUE(logIn(u"demo"_s, QString::fromStdString(password)));
  ASSERT_TRUE(p.isLoggedIn()) << p.history().join(u'\n').toStdString() << server.log();
  ASSERT_TRUE(settle([&] { return screenText().contains(u"demo@standin:~"_s); })) << screenText().toStdString();
  // With colours on, ls writes an escape sequence between the name "d" and its "/", so "d/" stands
  // in the text only if the terminal consumes the sequence.
  ASSERT_TRUE(typeLine(u"mkdir -p d && touch f && ls --color=always -F"_s, u"d/"_s)) << screenText().toStdString();
  // stty prints rows before columns, hence the order of the arguments. The match proves that the
  // remote pseudo-terminal has the size of the local model; the typed line itself holds only
  // "S=/".
  ASSERT_TRUE(typeLine(u"stty size | sed 's/^/S=/'"_s, u"S=%1 %2"_s.arg(p.terminal()->rows()).arg(p.terminal()->columns())))
      << screenText().toStdString();

  // A tool-server command on the same session.
  auto answer = std::make_shared<std::optional<QString>>();
  // The pointer is a parameter and not a capture: a coroutine's frame keeps its parameters, while
  // captures live in the lambda object, which is gone after this statement. Shared ownership also
  // lets the coroutine write its answer after a failed test has returned.
  [](std::shared_ptr<std::optional<QString>> a) -> QCoro::Task<> {
    try {
      QCoro::Task<QCborValue> waiting = UIEventBus::share().fireAndWait(
          VNUIEvent{u"ssh"_s, VNUIEventType::remote_ssh_command,
                    QCborMap{{u"command"_s, u"echo"_s}, {u"args"_s, u"one two"_s}, {u"eventType"_s, 10}}},
          60000);
      *a = (co_await std::move(waiting)).toString();
    } catch (const UIEventError& failure) {
      *a = u"error: "_s + failure.message();
    }
  }(answer);
  // The optional tells "no answer yet" from an empty answer. A failure arrives as text beginning
  // with "error: ", so the comparison below shows its cause.
  ASSERT_TRUE(settle([&] { return answer->has_value(); }));
  EXPECT_EQ(**answer, u"one two"_s);

  ASSERT_TRUE(typeLine(u"exit"_s, u"Session ended"_s)) << screenText().toStdString();
  // The search comes after the exit so that it covers the whole session: the window's log and
  // console, the calls recorded by the harness, and the server's own output.
  const QString secretText = QString::fromStdString(password);
  for (const QString& line : log.lines() + console) EXPECT_FALSE(line.contains(secretText)) << line.toStdString();
  for (const QJsonObject& call : harness().callsSince(0)) {
    EXPECT_FALSE(QJsonDocument(call).toJson().contains(QByteArray::fromStdString(password)));
  }
  EXPECT_EQ(server.log().find(password), std::string::npos);
}

// Nothing is typed to end this shell; the session ends because the tunnel beneath it is taken
// away, and the page has to notice that by itself.
TEST_F(RemoteSshLiveTest, TheTunnelsEndClosesTheSession) {
  ASSERT_EQ(connect(makeHost(u"100000002"_s), PluginType::ssh), 0);
  ASSERT_TRUE(StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::ssh, u"100000002"_s) == PluginState::success; }));
  RemoteSSHPage& p = open(u"100000002"_s);
  ASSERT_TRUE(logIn(u"demo"_s, QString::fromStdString(password)));
  ASSERT_TRUE(p.isLoggedIn());
  ASSERT_TRUE(settle([&] { return screenText().contains(u"demo@standin:~"_s); }));
  VNPluginMgr::share().disconnect(PluginType::ssh, u"100000002"_s);
  ASSERT_TRUE(settle([&] { return p.isSessionEnded(); })) << "the relayed connection is cut with the tunnel";
  EXPECT_TRUE(screenText().contains(u"Session ended"_s));
}

// A curses program reads the keys it asked for: with its keypad on (curses switches to
// application cursor keys and keypad) it gets each key by name; with the keypad off it reads the
// normal-mode bytes. Alt+key comes as ESC and the key in both.
TEST_F(RemoteSshLiveTest, ACursesProgramReadsItsKeysInBothCursorModes) {
  // The script collects the name of each key until "q" and only then writes them, joined by
  // blanks, to a file in the home folder. In "normal" mode it turns the keypad off and also sends
  // the sequences that reset cursor keys and keypad, so the terminal cannot stay in application
  // mode.
  peers::writeText(folder + "/home/keys.py",
                   "import curses, os, sys\n"
                   "def main(scr):\n"
                   "    curses.raw(); curses.noecho()\n"
                   "    if sys.argv[1] == 'app':\n"
                   "        scr.keypad(True)\n"
                   "    else:\n"
                   "        scr.keypad(False); os.write(1, b'\\x1b[?1l\\x1b>')\n"
                   "    scr.addstr(0, 0, 'READY ' + sys.argv[1]); scr.refresh()\n"
                   "    names = []\n"
                   "    while True:\n"
                   "        k = scr.getch()\n"
                   "        if k == ord('q'): break\n"
                   "        names.append(curses.keyname(k).decode())\n"
                   "    open('keys-' + sys.argv[1] + '.out', 'w').write(' '.join(names))\n"
                   "os.environ.setdefault('ESCDELAY', '200')\n"
                   "curses.wrapper(main)\n");
  ASSERT_TRUE(openShell()) << screenText().toStdString() << server.log();
  const QList<int> functionKeys{Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4,  Qt::Key_F5,  Qt::Key_F6,
                                Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12};
  // "q" has to come last: it ends the script's loop and is not recorded itself.
  const auto typeKeys = [&] {
    for (const int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp}) press(key);
    for (const int key : functionKeys) press(key);
    press(Qt::Key_X, Qt::AltModifier, u"x"_s);
    press(Qt::Key_Q, Qt::NoModifier, u"q"_s);
  };
  // Application mode: every key by its curses name.
  ASSERT_TRUE(typeLine(u"python3 keys.py app"_s, u"READY app"_s)) << screenText().toStdString();
  typeKeys();
  const std::string appOut = folder + "/home/keys-app.out";
  // The file gets its content only after "q" has been read, so a file that is not empty means that
  // all keys were taken.
  ASSERT_TRUE(settle([&] { return !peers::readText(appOut).empty(); })) << screenText().toStdString();
  QStringList expected{u"KEY_UP"_s, u"KEY_DOWN"_s, u"KEY_HOME"_s, u"KEY_END"_s, u"KEY_PPAGE"_s};
  for (int n = 1; n <= 12; ++n) expected << u"KEY_F(%1)"_s.arg(n);
  // curses has no single name for Alt+x: ESC and "x" are read as two keys, and keyname() writes
  // ESC as "^[".
  expected << u"^["_s << u"x"_s;
  EXPECT_EQ(QString::fromStdString(peers::readText(appOut)), expected.join(u' '));

  // Normal mode: the bytes of each key.
  ASSERT_TRUE(settle([&] { return screenText().contains(u"demo@standin:~"_s); }));
  // The output file carries the mode in its name, so the result of the first run cannot be taken
  // for this one.
  ASSERT_TRUE(typeLine(u"clear; python3 keys.py normal"_s, u"READY normal"_s)) << screenText().toStdString();
  typeKeys();
  const std::string normalOut = folder + "/home/keys-normal.out";
  ASSERT_TRUE(settle([&] { return !peers::readText(normalOut).empty(); })) << screenText().toStdString();
  QStringList bytes;
  // In the order of typeKeys(): five cursor and paging keys, F1 to F4 as ESC O P to ESC O S, F5 to
  // F12 as numbers that skip 16 and 22, and Alt+x.
  for (const QString& sequence : {u"\x1b[A"_s, u"\x1b[B"_s, u"\x1b[H"_s, u"\x1b[F"_s, u"\x1b[5~"_s, u"\x1bOP"_s, u"\x1bOQ"_s,
                                  u"\x1bOR"_s, u"\x1bOS"_s, u"\x1b[15~"_s, u"\x1b[17~"_s, u"\x1b[18~"_s, u"\x1b[19~"_s,
                                  u"\x1b[20~"_s, u"\x1b[21~"_s, u"\x1b[23~"_s, u"\x1b[24~"_s, u"\x1bx"_s}) {
    // Without the keypad getch() returns one byte at a time, so Up, the sequence ESC [ A, is
    // recorded as the three names "^[", "[" and "A".
    for (const QChar c : sequence) bytes << (c == u'\x1b' ? u"^["_s : QString(c));
  }
  EXPECT_EQ(QString::fromStdString(peers::readText(normalOut)), bytes.join(u' '));
}

// `clear` and then output: the new screen shows whole from its first row, the old lines stay in
// the scroll-back above it.
TEST_F(RemoteSshLiveTest, ClearThenPrintfShowsTheNewScreenWhole) {
  ASSERT_TRUE(openShell()) << screenText().toStdString() << server.log();
  // Enough lines to overflow the screen, so that the scroll-back is filled before the clear.
  ASSERT_TRUE(typeLine(u"for i in $(seq 1 80); do echo old line $i; done"_s, u"old line 80"_s));
  ASSERT_TRUE(typeLine(u"clear; printf 'TOP OF THE NEW SCREEN\\nsecond row\\n'"_s, u"second row"_s))
      << screenText().toStdString();
  // "second row" also stands in the typed command, so the echo alone can satisfy the wait above.
  // The cursor, which the 80 lines had pushed down, gets near the top only through the clear.
  ASSERT_TRUE(settle([&] { return page->terminal()->cursorY() <= 3; })) << screenText().toStdString();
  vn::terminal::TerminalView* view = page->terminalView();
  vn::terminal::TerminalModel* model = page->terminal();
  // The next check needs this: a view with fewer rows than the model would have to scroll past the
  // screen's first row to show its last.
  ASSERT_GE(view->visibleRows(), model->rows());
  EXPECT_EQ(view->firstVisibleLine(), model->scrollbackLines()) << "the screen's first row is the view's first";
  EXPECT_EQ(model->lineText(view->firstVisibleLine()), u"TOP OF THE NEW SCREEN"_s);
  // What scrolled off before the clear stays above (the cleared rows themselves are gone, as in
  // any terminal).
  EXPECT_TRUE(screenText().contains(u"\nold line 1\n"_s)) << "the old lines stay in the scroll-back";
  EXPECT_LT(screenText().indexOf(u"\nold line 1\n"_s), screenText().indexOf(u"TOP OF THE NEW SCREEN\n"_s));
}

// vim opens a file on the alternate screen (asking the terminal what it is on the way), takes
// an edit typed into it and saves it; the shell's screen comes back after it.
TEST_F(RemoteSshLiveTest, VimOpensEditsAndSavesAFileTypedIntoIt) {
  ASSERT_TRUE(openShell()) << screenText().toStdString() << server.log();
  // Written straight into the server's home folder, which is the shell's working folder, so vim
  // finds it by its bare name.
  peers::writeText(folder + "/home/notes.txt", "first line\n");
  // Lines in the scroll-back, which the editor's screen must not leave in view.
  ASSERT_TRUE(typeLine(u"seq 1 80 | sed 's/^/before /'"_s, u"before 80"_s));
  // Without a vimrc or viminfo and in nocompatible mode, vim behaves alike whatever the user's
  // settings are. The quotes in the marker come from vim's own message; the typed command has
  // none.
  ASSERT_TRUE(typeLine(u"vim -u NONE -i NONE -N notes.txt"_s, u"\"notes.txt\""_s)) << screenText().toStdString();
  ASSERT_TRUE(settle([&] { return page->terminal()->alternateScreen(); })) << screenText().toStdString();
  vn::terminal::TerminalView* view = page->terminalView();
  vn::terminal::TerminalModel* model = page->terminal();
  // Model lines count from the top of the scroll-back, so index scrollbackLines() is the first row
  // of the current screen and the next index its second.
  ASSERT_TRUE(settle([&] { return model->lineText(model->scrollbackLines()) == u"first line"_s; }))
      << screenText().toStdString();
  EXPECT_EQ(view->firstVisibleLine(), model->scrollbackLines()) << "the editor's whole screen is in view";
  // End (in the application cursor-key mode vim set), append, a new line and the text.
  press(Qt::Key_End);
  // "a" starts inserting after the last character, where End has put the cursor, so Return opens a
  // new line below and does not split the first.
  press(Qt::Key_A, Qt::NoModifier, u"a"_s);
  press(Qt::Key_Return, Qt::NoModifier, u"\r"_s);
  for (const QChar c : u"typed in vim"_s) press(c.toUpper().unicode(), Qt::NoModifier, QString(c));
  // Insert mode has to end here, or ":wq" would be typed into the file as text.
  press(Qt::Key_Escape, Qt::NoModifier, u"\x1b"_s);
  ASSERT_TRUE(settle([&] { return model->lineText(model->scrollbackLines() + 1) == u"typed in vim"_s; }))
      << screenText().toStdString();
  EXPECT_EQ(view->firstVisibleLine(), model->scrollbackLines());
  ASSERT_TRUE(typeLine(u":wq"_s, u"demo@standin:~"_s)) << screenText().toStdString();
  // The prompt from before vim may still be in the screen text and satisfy the wait above; leaving
  // the alternate screen is what shows that vim has ended.
  ASSERT_TRUE(settle([&] { return !page->terminal()->alternateScreen(); })) << screenText().toStdString();
  // The exact content proves that the edit was saved once and that nothing of the terminal's
  // answers to vim's queries slipped into the text.
  ASSERT_TRUE(settle([&] { return peers::readText(folder + "/home/notes.txt") == "first line\ntyped in vim\n"; }))
      << peers::readText(folder + "/home/notes.txt");
}

}  // namespace
}  // namespace vn::test
