/*
 * Exercises the main window's side with a real hub: starting and stopping the host, dropping input
 * focus on blur, the rule for who may start which window, and the cleanup after an engine process
 * ends. For the last part, shell scripts play the engines; the tests find them through pid files
 * in the runtime folder, end them by signal and wait for the registry, the identity table and the
 * ended handler to follow. These three are shared by the whole process, so state is cleared around
 * the tests. The engine script needs a POSIX system with /bin/sh.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include <signal.h>

#include <utility>

#include "await_task.h"
#include "main_window_host.h"
#include "window_identity.h"
#include "multi_window_hub.h"
#include "window_manager_listener.h"
#include "wait_until.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

TEST_F(WindowMessagingTest, MainWindowHostServesTheRegistryOverTheHub) {
  QWidget mainWindow;
  bool registered = false;
  QString error;
  // A failed start must end the test here, because the lines below dereference mainWindowHub().
  ASSERT_TRUE(startMainWindowHost(&mainWindow, [&registered] { registered = true; }, &error))
      << error.toStdString();
  EXPECT_TRUE(registered);
  EXPECT_TRUE(AppWindowManager::share().isInit());
  ASSERT_NE(mainWindowHub(), nullptr);
  EXPECT_EQ(vn::toolkit::MultiWindow::instance(), mainWindowHub());
  EXPECT_TRUE(QFileInfo::exists(mainWindowHub()->address()));
  // Window 0 is served by this process: the registry answers through the hub's receiver.
  AppMainWindowManager::share().addOrUpdateMainWindowData(cborMap(u"keyCode"_s, u"K"_s));
  // The 3 is the sender the call is made as and the 0 is its target; no window 3 has to be running
  // for the answer to arrive.
  const QCborValue map = vn::test::awaitTask(
      mainWindowHub()->invokeAs(3, 0, u"getMainWindowMap"_s, QCborMap()));
  EXPECT_TRUE(map.toMap().contains(u"K"_s));
  // Stopping undoes both registrations, the hub pointer and the process-wide MultiWindow instance,
  // so that nothing keeps pointing at a hub that has ended.
  stopMainWindowHost();
  EXPECT_EQ(mainWindowHub(), nullptr);
  EXPECT_EQ(vn::toolkit::MultiWindow::instance(), nullptr);
}

TEST_F(WindowMessagingTest, WindowBlurTakesTheFocusFromTheInput) {
  QWidget window;
  auto* input = new QLineEdit(&window);
  window.show();
  input->setFocus();
  // Guards against a hollow pass: if the input did not hold the focus beforehand, the last check
  // would succeed even if onWindowBlur did nothing.
  ASSERT_EQ(window.focusWidget(), input);
  WindowManagerListener listener(&window);
  listener.onWindowBlur();
  EXPECT_NE(window.focusWidget(), input);
}

TEST_F(WindowMessagingTest, FocusLossReportedByWindowManagementReachesTheListener) {
  QWidget window;
  auto* input = new QLineEdit(&window);
  window.show();
  // The window has to be the active one first, since losing that state is what the listener is
  // meant to hear of.
  QApplication::setActiveWindow(&window);
  input->setFocus();
  ASSERT_EQ(window.focusWidget(), input);
  WindowManagerListener listener(&window);
  EXPECT_EQ(vn::toolkit::WindowManagement::instance().window(), &window);
  QWidget other;
  other.show();
  // Activating the other window takes the activation from the first. The listener learns of it
  // through WindowManagement, without the direct onWindowBlur call of the previous test.
  QApplication::setActiveWindow(&other);
  EXPECT_NE(window.focusWidget(), input);
}

TEST(MainWindowHostCreation, ASessionWindowStartsOnlyTheSplitScreenWindowsOfItsOwnSession) {
  WindowIdentity& identity = WindowIdentity::share();
  identity.clear();
  // Window 4 is set up as a session and window 6 as a window of another root type; both act as
  // creators in the rows below.
  identity.assign(4, u"remote"_s);
  identity.assign(6, u"badgeKMRemotePermissionOption"_s);
  const QString own = u"remoteScreen?remoteId=100000017&pluginType=0"_s;
  // extra is inserted without quotes, so it must be JSON itself, such as an object or the text
  // null. Passing both values to one arg call fills the placeholders in a single pass, so a
  // percent sign inside keyCode would not be taken for a placeholder.
  const auto start = [](const QString& keyCode, const QString& extra) {
    return uR"({"rootType":"remote","keyCode":"%1","extraData":%2})"_s.arg(keyCode, extra);
  };
  const QString splitKey = u"remoteScreen?remoteId=100000017&pluginType=0&screenIndex=1&splitScreenMainWindowId=4"_s;
  const QString split = uR"({"isSplitScreen":true,"screenIndex":1,"splitScreenMainWindowId":"4"})"_s;
  struct Row {
    qint64 creator;
    QString startJson;
    bool allowed;
  };
  // isSplitScreen has to be a JSON boolean: the row that gives it as the text "true" is refused
  // although its key and main window id fit.
  for (const Row& row : QList<Row>{
           // The session's own split-screen window, its main window named as text or number.
           {4, start(splitKey, split), true},
           {4, start(splitKey, uR"({"isSplitScreen":true,"splitScreenMainWindowId":4})"_s), true},
           // Another host's, one naming another main window, and a plain session: refused.
           {4, start(u"remoteScreen?remoteId=999&pluginType=0&screenIndex=1"_s, split), false},
           {4, start(splitKey, uR"({"isSplitScreen":true,"splitScreenMainWindowId":"5"})"_s), false},
           {4, start(u"remoteScreen?remoteId=100000017&pluginType=0"_s, u"null"_s), false},
           {4, start(splitKey, uR"({"isSplitScreen":"true","splitScreenMainWindowId":"4"})"_s), false},
           // A window that is no session may start no session window at all.
           {6, start(splitKey, uR"({"isSplitScreen":true,"splitScreenMainWindowId":"6"})"_s), false},
           // The main window may; any window may start a window that is no session.
           {0, start(splitKey, split), true},
           {6, uR"({"rootType":"badgeCancelConfirm"})"_s, true},
       }) {
    // Creator 4 holds two key codes, and the one that shares its remoteId with splitKey is the
    // second, so a match need not be with the first. The row with remoteId=999 fits neither 5 nor
    // 100000017 and is refused. The other creators are passed an empty list.
    EXPECT_EQ(mayStartWindow(row.creator, row.creator == 4 ? QStringList{u"remoteScreen?remoteId=5&pluginType=0"_s, own}
                                                           : QStringList{},
                             row.startJson),
              row.allowed)
        << row.creator << " " << row.startJson.toStdString();
  }
  // This test runs without the messaging fixture, so it has to take ids 4 and 6 out of the shared
  // identity table itself; otherwise later tests would still find them known.
  identity.clear();
}

namespace {

// A hub whose sub-window engines are shell processes that record their pid and wait: enough for a
// window that is started and then ends, whatever ends it.
class EndedWindowTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    // Window ids start at 1 for every hub: an earlier test's pids must not be read.
    for (const QString& stale : QDir(folder()).entryList({u"engine-*.pid"_s}, QDir::Files)) {
      // A leftover engine-1.pid would let start() return at once with an old pid, and the test
      // would then signal a process that is not its engine.
      QFile::remove(folder() + u'/' + stale);
    }
    const QString engine = folder() + u"/engine.sh"_s;
    QFile script(engine);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The shell writes its pid and then replaces itself with sleep through exec, which keeps that
    // pid, so a signal to the recorded number hits the lasting process. The script's second
    // argument is used as the window id in the file name. The 60 s limit ends engines that no test
    // has killed.
    script.write("#!/bin/sh\necho $$ > \"$(dirname \"$0\")/engine-$2.pid\"\nexec sleep 60\n");
    // Closing flushes the text to disk; an engine started before that could find an empty script.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    hub.setAppPath(engine);
    QString error;
    ASSERT_TRUE(hub.listen(&error)) << error.toStdString();
    followWindowIdentity(hub);
    setWindowEndedHandler([this](qint64 id, const QList<std::shared_ptr<AppWindowBaseModel>>& entries) {
      QStringList keyCodes;
      for (const auto& entry : entries) keyCodes << entry->keyCode;
      ended.append({id, keyCodes});
    });
  }
  void TearDown() override {
    // The handler captures this, while hub is a member that outlives TearDown. Resetting it first
    // keeps an engine that ends late from calling into a fixture that is being destroyed.
    setWindowEndedHandler({});
    WindowMessagingTest::TearDown();
  }
  static QString folder() { return qEnvironmentVariable("VN_RUNTIME_DIR"); }
  qint64 start() {
    const qint64 id = vn::test::awaitTask(hub.createWindow(uR"({"rootType":"remote"})"_s));
    // The id can be there before the script has written its file. Waiting for a positive pid
    // matters for the tests' kill calls: a pid of 0 would signal the test's own process group.
    EXPECT_TRUE(vn::test::waitUntil([&] { return enginePid(id) > 0; }, 5000));
    return id;
  }
  // Gives 0 for a missing file and also for one that exists but is still empty, since an empty
  // text converts to 0. Both count as not ready in start().
  static pid_t enginePid(qint64 id) {
    QFile file(folder() + u"/engine-"_s + QString::number(id) + u".pid"_s);
    return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toLongLong()) : 0;
  }
  static void registerEntry(const QString& keyCode, qint64 windowId) {
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        cborMap(u"keyCode"_s, keyCode, u"windowId"_s, QString::number(windowId), u"rootType"_s, u"remote"_s));
  }
  static QStringList keyCodes() {
    QStringList codes;
    for (const auto& entry : AppMainWindowManager::share().entries()) codes << entry->keyCode;
    return codes;
  }

  vn::toolkit::MultiWindowHub hub;
  QList<std::pair<qint64, QStringList>> ended;
};

}  // namespace

// A killed engine leaves no entry of its window in the registry, and no identity, within a second;
// the main window hears which entries it held. Other windows' entries stay.
TEST_F(EndedWindowTest, AKilledEngineLeavesNoRegistryEntryBehind) {
  const qint64 killed = start();
  const qint64 living = start();
  const QString desktop = u"remoteScreen?remoteId=100000017&pluginType=0"_s;
  const QString tab = u"remoteScreen?remoteId=100000016&pluginType=0"_s;
  const QString other = u"remoteScreen?remoteId=100000015&pluginType=3"_s;
  registerEntry(desktop, killed);
  registerEntry(tab, killed);
  registerEntry(other, living);
  // An entry with id -1 belongs to neither engine and must survive the cleanup.
  registerEntry(u"preCreateWindow"_s, -1);
  // Makes the later check that the identity is gone meaningful, as it would also pass for an id
  // that was not known in the first place.
  ASSERT_TRUE(WindowIdentity::share().knows(killed));

  // SIGKILL cannot be caught, so the engine has no chance to remove its own entries and the
  // cleanup has to come from this process.
  ASSERT_EQ(::kill(enginePid(killed), SIGKILL), 0);
  EXPECT_TRUE(vn::test::waitUntil([&] { return !keyCodes().contains(desktop); }, 1000))
      << "the killed window's entry is still registered after 1 s";
  EXPECT_EQ(keyCodes(), (QStringList{other, u"preCreateWindow"_s}));
  EXPECT_FALSE(WindowIdentity::share().knows(killed));
  EXPECT_TRUE(WindowIdentity::share().knows(living));
  // One report covers the whole window: its two key codes arrive together, in the order they were
  // registered.
  ASSERT_EQ(ended.size(), 1);
  EXPECT_EQ(ended.first().first, killed);
  EXPECT_EQ(ended.first().second, (QStringList{desktop, tab}));
  ::kill(enginePid(living), SIGKILL);
}

// A window that removed its entries before it ended (its own close) ends quietly.
TEST_F(EndedWindowTest, AWindowThatClosedItselfEndsQuietly) {
  const qint64 closed = start();
  const QString desktop = u"remoteScreen?remoteId=100000017&pluginType=0"_s;
  registerEntry(desktop, closed);
  // With its entries gone beforehand, the end of the process leaves nothing to report: the ended
  // handler is not called, while the identity is still dropped.
  AppMainWindowManager::share().removeMainWindowDataByWindowId(QString::number(closed));
  ASSERT_EQ(::kill(enginePid(closed), SIGTERM), 0);
  // The hub's own list is watched here because no registry entry is left whose disappearance could
  // mark the end.
  EXPECT_TRUE(vn::test::waitUntil([&] { return !hub.openWindowIds().contains(closed); }, 3000));
  EXPECT_FALSE(WindowIdentity::share().knows(closed));
  EXPECT_TRUE(ended.isEmpty());
}
