// vn-ssh-scene: the SSH window on the stand-in core's tunnel to vn-ssh-standin, in the state that
// VN_SSH_SCENE_STATE names: "login" (the user-name prompt), "password" (the password step with
// two characters typed), "denied" (a wrong password answered), "shell" (logged in, a coloured
// listing), "keys" (the shell with the key row's Ctrl on), "hostKeyChanged" (the question about a
// host key that differs from the trusted one). For the screen test; prints one JSON
// line with where the parts lie once the state stands.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <sys/prctl.h>

#include <csignal>

#include <cstdio>
#include <functional>

#include "plugin_manager.h"
#include "plugin_mgr_fixture.h"
#include "remote_ssh_page.h"
#include "remote_ssh_page_services.h"
#include "standin_harness.h"
#include "terminal_model.h"
#include "terminal_view.h"
#include "virtual_keyboard.h"
#include "virtual_keyboard_view.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a throwaway account, home folder and server, opens the SSH page against them and drives
// it to the requested state with synthetic keys. The preparation runs in order, since the tunnel
// needs the server's port and the page needs the installed services. After that a timer works
// through a list of condition and action pairs inside the event loop. When the list is done, one
// JSON line gives the geometry and text, with rectangles relative to the window, and the window
// stays up until the process is ended.
QJsonObject sshSceneRect(const QWidget* root, const QWidget* widget) {
  const QPoint origin = widget->mapTo(root, QPoint(0, 0));
  return QJsonObject{{u"x"_s, origin.x()}, {u"y"_s, origin.y()}, {u"w"_s, widget->width()}, {u"h"_s, widget->height()}};
}

// Covers the scroll-back too, so a wait for some text still succeeds after that text has scrolled
// out of view.
QString sshSceneText(const vn::terminal::TerminalModel& model) {
  QStringList lines;
  for (int i = 0; i < model.totalLines(); ++i) lines << model.lineText(i);
  return lines.join(u'\n');
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString state = qEnvironmentVariable("VN_SSH_SCENE_STATE", u"login"_s);
  QTemporaryDir folder;
  // Must equal the password in the account file written below, or the shell and keys states never
  // log in.
  const QString password = u"scene-pw-7"_s;
  {
    // The block closes the file, which flushes it, before the server is started with its path.
    QFile account(folder.filePath(u"account.json"_s));
    account.open(QIODevice::WriteOnly);
    account.write(R"({"user":"demo","password":"scene-pw-7"})");
    account.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  QDir(folder.path()).mkpath(u"home/docs"_s);
  QDir(folder.path()).mkpath(u"home/src"_s);
  for (const QString& name : {u"home/notes.txt"_s, u"home/run.sh"_s}) {
    QFile file(folder.filePath(name));
    file.open(QIODevice::WriteOnly);
  }
  // The execute bit makes ls -F print the name as run.sh*, which the shell and keys states wait
  // for.
  QFile::setPermissions(folder.filePath(u"home/run.sh"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  {
    QFile profile(folder.filePath(u"home/.bash_profile"_s));
    profile.open(QIODevice::WriteOnly);
    // The shell receives \w and \$, so the prompt ends in $ or, for root, in #; the waits below
    // therefore look only for the part up to the tilde.
    profile.write("PS1='demo@standin:\\w\\$ '\nbind 'set enable-bracketed-paste off' 2>/dev/null\n");
  }
  QProcess server;
  // The test ends the scene once it has its picture, often with a signal: the server goes with it.
  server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  server.start(QString::fromUtf8(VN_SSH_STANDIN_PATH),
               {u"--dir"_s, folder.filePath(u"server"_s), u"--account"_s, folder.filePath(u"account.json"_s), u"--home"_s,
                folder.filePath(u"home"_s)});
  // The server's first output line is JSON with its port; without a readable line the port becomes
  // 0.
  server.waitForReadyRead(10000);
  const int port = QJsonDocument::fromJson(server.readLine()).object().value(u"port"_s).toInt();

  vn::test::StandinHarness::instance();
  PluginManager::instance();
  // Points the tunnel at the server just started, so it has to come before the connect below.
  vn::test::StandinHarness::instance().command(
      QJsonObject{{u"cmd"_s, u"ssh-target"_s}, {u"target"_s, QString(u"127.0.0.1:"_s + QString::number(port))}});
  auto services = std::make_shared<vn::test::FakePluginMgrServices>();
  services->answerOnSuccess = vn::test::desktopAnswer();
  VnPluginMgrServices::install(services);
  auto pageServices = RemoteSshPageServices::standard();
  // Lies in the temporary folder, so the host key is unknown at each start unless the
  // hostKeyChanged state writes an entry first.
  pageServices->knownHostsPath = folder.filePath(u"known_hosts"_s);
  RemoteSshPageServices::install(pageServices);
  const QString remoteId = u"100000001"_s;
  {
    // The result is not used; the wait below reads the outcome from the manager's state instead.
    QCoro::Task<int> connecting = VNPluginMgr::share().connect(vn::test::makeHost(remoteId), PluginType::ssh);
    Q_UNUSED(connecting)
  }
  vn::test::StandinHarness::waitFor(
      [&] { return VNPluginMgr::share().state(PluginType::ssh, remoteId) == PluginState::success; }, 10000);

  QWidget window;
  window.setWindowTitle(u"vn-ssh-scene"_s);
  window.resize(900, 600);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* page = new RemoteSSHPage(remoteId, {}, &window);
  layout->addWidget(page);
  window.show();

  auto submit = [&](const QString& text) {
    QTest::keyClicks(page->loginField(), text);
    QTest::keyClick(page->loginField(), Qt::Key_Return);
  };
  auto typeLine = [&](const QString& line) {
    const QString keys = line + u'\r';
    for (const QChar c : keys) {
      // Qt's codes for letter keys equal the upper-case characters, so "l" is sent as key L with
      // the text "l". The event goes straight to the view, whatever has the focus.
      QKeyEvent press(QEvent::KeyPress, c == u'\r' ? int(Qt::Key_Return) : int(QChar(c).toUpper().unicode()), Qt::NoModifier,
                      QString(c));
      QCoreApplication::sendEvent(page->terminalView(), &press);
    }
  };
  vn::terminal::TerminalModel& model = *page->terminal();
  auto always = [] { return true; };
  // Each pair is a condition to wait for and the action to run once it holds; an empty action
  // makes the step a pure wait.
  std::vector<std::pair<std::function<bool()>, std::function<void()>>> steps;
  steps.push_back({[&] { return page->port().has_value(); }, [] {}});
  if (state == u"hostKeyChanged"_s) {
    // A key trusted before that the server no longer has.
    QFile known(pageServices->knownHostsPath);
    known.open(QIODevice::WriteOnly);
    // The entry carries the same id as remoteId, so it is this host's key that counts as changed.
    known.write("100000001 ssh-ed25519 SHA256:q2ImSXsS0bqg9VyXPpNIhvmMqwi7sZn3R2DxmV0WhIo\n");
  }
  if (state != u"login"_s) steps.push_back({always, [&] { submit(u"demo"_s); }});
  // The password is asked for once the host key is trusted; a changed key is asked about first.
  const int askedStep = state == u"hostKeyChanged"_s ? 2 : 1;
  if (state != u"login"_s) {
    // Both parts are needed: the step tells which question stands, and the enabled input that the
    // attempt before it has ended.
    steps.push_back({[&] { return page->isInputEnabled() && page->loginStep() == askedStep; }, [] {}});
  }
  // No Return follows, so the two characters stay in the field and show up in the report.
  if (state == u"password"_s) steps.push_back({always, [&] { QTest::keyClicks(page->loginField(), u"ab"_s); }});
  if (state == u"denied"_s) {
    steps.push_back({always, [&] { submit(u"wrong"_s); }});
    steps.push_back({[&] { return page->history().endsWith(u"Access denied"_s); }, [] {}});
  }
  if (state == u"shell"_s || state == u"keys"_s) {
    steps.push_back({always, [&] { submit(password); }});
    // The typed command does not itself contain "run.sh*", so its echo cannot satisfy the wait
    // that follows; only the listing can.
    steps.push_back({[&] { return sshSceneText(model).contains(u"demo@standin:~"_s); },
                     [&] { typeLine(u"ls --color=always -F"_s); }});
    steps.push_back({[&] { return sshSceneText(model).contains(u"run.sh*"_s); }, [] {}});
  }
  if (state == u"keys"_s) steps.push_back({always, [&] { page->keyboard()->setCtrl(true); }});
  size_t next = 0;
  bool reported = false;
  QTimer ticker;
  // At most one step runs per tick, which lets the events of an action be handled before the next
  // condition is tested. The password state has four steps, so the fifth tick, after about 250 ms,
  // is the earliest that can start the report.
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (reported) return;
    if (next < steps.size()) {
      if (qEnvironmentVariableIsSet("VN_SSH_SCENE_TRACE")) {
        std::fprintf(stderr, "trace step %zu port %d history %lld\n", next, page->port().value_or(-1),
                     static_cast<long long>(page->history().size()));
      }
      // An unmet condition is tried again on the next tick, with no time limit.
      if (!steps[next].first()) return;
      steps[next].second();
      ++next;
      return;
    }
    // Set before the delayed report, since the ticker keeps firing and would otherwise schedule
    // another one.
    reported = true;
    QTimer::singleShot(500, [&] {
      QJsonObject line{{u"state"_s, state},
                       {u"panelVisible"_s, page->loginPanel()->isVisible()},
                       {u"terminal"_s, sshSceneRect(&window, page->terminalView()->viewport())},
                       {u"field"_s, page->loginField()->text()},
                       {u"history"_s, QJsonArray::fromStringList(page->history())}};
      // The rectangles of the field, the last history line and the key row are present only when
      // those parts are, so a reader must treat them as optional.
      if (page->loginField()->isVisible()) line.insert(u"fieldRect"_s, sshSceneRect(&window, page->loginField()));
      const QList<QLabel*> labels = page->loginPanel()->findChildren<QLabel*>(u"sshHistoryLine"_s);
      if (!labels.isEmpty()) line.insert(u"lastHistoryRect"_s, sshSceneRect(&window, labels.last()));
      if (page->keyRow() != nullptr) {
        line.insert(u"keyRow"_s, sshSceneRect(&window, page->keyRow()));
        line.insert(u"ctrl"_s, sshSceneRect(&window, page->keyRow()->key(u"Ctrl"_s)));
      }
      line.insert(u"screen"_s, sshSceneText(model).trimmed());
      std::fprintf(stdout, "%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
      // Output to a pipe is buffered and the process keeps running, so without the flush the
      // reader might not get the line.
      std::fflush(stdout);
    });
  });
  ticker.start(50);
  const int code = application.exec();
  // Reached only when the event loop ends normally; the server is gone before the temporary folder
  // it uses is removed.
  server.kill();
  server.waitForFinished(3000);
  return code;
}
