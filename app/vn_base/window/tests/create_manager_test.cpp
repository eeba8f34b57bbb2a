/*
 * Tests how AppWindowCreateManager creates, finds, shows and closes windows, in the roles of main
 * window and sub-window. The fixture's fake host records created start data, window operations and
 * messages, and the tests compare these records, the registry and the log lines with what is
 * expected. Each test that depends on the role picks it first with becomeMainWindow or
 * becomeSubWindow. Registry, listeners and theme are process-wide singletons or statics, so a test
 * that changes the theme puts it back.
 */
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "app_window_create_manager.h"
#include "await_task.h"
#include "i_logger.h"
#include "window_management.h"
#include "vn_logger.h"
#include "theme_config.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Collects lines of every level in one list, so tests match on the text alone; the second argument
// of logError is dropped.
class LineSink final : public ILogger {
 public:
  QStringList lines;
  void logInfo(const QString& t) override { lines.append(t); }
  void logDebug(const QString& t) override { lines.append(t); }
  void logWarning(const QString& t) override { lines.append(t); }
  void logError(const QString& t, const std::optional<QString>&) override { lines.append(t); }
  void logRaw(const QString& t) override { lines.append(t); }
};

class WindowCreateManagerTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    // The logger holds a pointer to the member `log`, so it is detached before the fixture object
    // is destroyed.
    VnLogger::setImpl(nullptr);
    WindowMessagingTest::TearDown();
  }
  // Runs one creation to its end and returns the id given to the callback. An empty string means
  // that the callback was not called, which is how the tests recognise a reused window or a
  // failure.
  QString create(const QString& keyCode, const QString& startData,
                 SubWindowCreateOptions options = {}) {
    QString created;
    awaitTask(AppWindowCreateManager::share().createOrShowSubWindow(
        QRectF(10, 20, 300, 200), keyCode, startData, u"badgeChat"_s,
        [&created](QString id) { created = id; }, options));
    QCoreApplication::processEvents();  // the zero-delay title and minimum size
    return created;
  }
  // An index past the end gives an empty object, so a missing window shows up as a failed
  // comparison and not as a crash.
  QJsonObject startDataOf(int index) const {
    return QJsonDocument::fromJson(host.created.value(index).toUtf8()).object();
  }

  LineSink log;
};

}  // namespace

// Follows a creation through its stages: start data with the theme added, window operations in
// order, both callbacks, the registry entry and the log line.
TEST_F(WindowCreateManagerTest, CreatesPlacesAndRegistersANewWindow) {
  becomeMainWindow();
  QString task;
  SubWindowCreateOptions options;
  options.taskId = u"t1"_s;
  options.successTaskFun = [&task](const QString& id, const QString& taskId) { task = id + taskId; };
  EXPECT_EQ(create(u"K"_s, uR"({"rootType":"badgeChat","devicePixelRatio":"2.5"})"_s, options),
            u"1"_s);
  // Window id "1" followed by task id "t1".
  EXPECT_EQ(task, u"1t1"_s);
  EXPECT_EQ(startDataOf(0).value(u"themeMode"_s).toString(), u"dark"_s);
  EXPECT_EQ(host.operationNames(1),
            (QStringList{u"setFrame"_s, u"show"_s, u"setTitle"_s, u"setMinSize"_s}));
  // The ratio was given as the text "2.5" in the start data and reaches setFrame as a number.
  EXPECT_EQ(host.operations.first().arguments.value(u"ratio"_s).toDouble(), 2.5);
  EXPECT_EQ(host.operations.last().arguments.value(u"w"_s).toDouble(), 200);  // default minimum
  EXPECT_EQ(AppMainWindowManager::share().entry(u"K"_s)->windowId, u"1"_s);
  EXPECT_TRUE(log.lines.contains(
      u"[app_window_create_manager][createOrShowSubWindow] create success, windowId:1"_s));
}

TEST_F(WindowCreateManagerTest, ExistingKeyCodeOnlyComesOutOfTheDock) {
  becomeMainWindow();
  create(u"K"_s, u"{}"_s);
  // Drops the first creation's operations, so that what follows shows the second call alone.
  host.operations.clear();
  // No id is reported for a window that already exists; it is only taken out of the dock.
  EXPECT_EQ(create(u"K"_s, u"{}"_s), QString());
  EXPECT_EQ(host.created.size(), 1);
  EXPECT_EQ(host.operationNames(1), QStringList{u"outDock"_s});
}

TEST_F(WindowCreateManagerTest, RepeatAllowedReplacesTheEntry) {
  becomeMainWindow();
  create(u"K"_s, u"{}"_s);
  SubWindowCreateOptions options;
  // With this off, a known key code no longer stops the creation: window 2 is made and takes over
  // the entry of window 1.
  options.repeatWindowImpByInner = false;
  EXPECT_EQ(create(u"K"_s, u"{}"_s, options), u"2"_s);
  EXPECT_EQ(AppMainWindowManager::share().entry(u"K"_s)->windowId, u"2"_s);
}

TEST_F(WindowCreateManagerTest, StartDataThatIsNoObjectBecomesTheThemeAlone) {
  becomeMainWindow();
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  // An array is valid JSON but no object, so its content is dropped and only the theme remains.
  EXPECT_EQ(create(u"K"_s, u"[1,2]"_s), u"1"_s);
  EXPECT_EQ(host.created.first(), uR"({"themeMode":"light"})"_s);
  // A window made while the main window follows the system starts following it too.
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::system);
  EXPECT_EQ(create(u"S"_s, uR"({"rootType":"badgeChat"})"_s), u"2"_s);
  EXPECT_EQ(host.created.last(), uR"({"rootType":"badgeChat","themeMode":"system"})"_s);
  // Back to dark, the mode other tests here expect in the start data.
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::dark);
  // The first operation belongs to window "K", whose start data had no devicePixelRatio, so the
  // ratio falls back to 1.
  EXPECT_EQ(host.operations.first().arguments.value(u"ratio"_s).toDouble(), 1.0);
}

TEST_F(WindowCreateManagerTest, FailureLeavesNoEntryAndCallsNoCallback) {
  becomeMainWindow();
  // An entry with window id "-1" stands for a window still being made; the failed creation must
  // take it away again.
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"K"_s, u"windowId"_s, u"-1"_s));
  host.failCreate = true;
  SubWindowCreateOptions options;
  // Lets the call go past the existing entry and on to the refused creation.
  options.repeatWindowImpByInner = false;
  EXPECT_EQ(create(u"K"_s, u"{}"_s, options), QString());
  EXPECT_FALSE(AppMainWindowManager::share().entry(u"K"_s));
  EXPECT_TRUE(log.lines.contains(
      u"[app_window_create_manager][createOrShowSubWindow] create failed:create refused"_s));
}

// A sub-window keeps no registry of its own, so the same key code makes two windows, and each is
// reported to the main window by a message instead of a local entry.
TEST_F(WindowCreateManagerTest, SubWindowCreatesAgainAndRegistersByMessage) {
  becomeSubWindow();
  create(u"K"_s, u"{}"_s);
  create(u"K"_s, u"{}"_s);  // a sub-window's own registry is empty
  EXPECT_EQ(host.created.size(), 2);
  EXPECT_EQ(host.callNames(),
            (QStringList{u"addOrUpdateMainWindowData"_s, u"addOrUpdateMainWindowData"_s}));
  // The second message carries the id of the second window.
  EXPECT_EQ(host.calls.last().arguments.toMap().value(u"windowId"_s).toString(), u"2"_s);
}

TEST_F(WindowCreateManagerTest, SearchesByKeyCodeOrCondition) {
  AppMainWindowManager& registry = AppMainWindowManager::share();
  registry.addOrUpdateMainWindowData(cborMap(u"keyCode"_s, u"pending"_s, u"windowId"_s, u"-1"_s));
  registry.addOrUpdateMainWindowData(cborMap(u"keyCode"_s, u"remoteScreen?remoteId=A"_s,
                                             u"windowId"_s, u"3"_s));
  AppWindowCreateManager& manager = AppWindowCreateManager::share();
  // An entry counts as created even while its window id is still "-1".
  EXPECT_TRUE(manager.findSubWindowByCondition({}, u"pending"_s).value(u"isCreated"_s).toBool());
  EXPECT_FALSE(manager.findSubWindowByCondition({}, u"none"_s).value(u"isCreated"_s).toBool());
  const QCborMap byCondition = manager.findSubWindowByCondition(
      [](const QString& key, const AppWindowBaseModel&) { return key.startsWith(u"remote"_s); });
  EXPECT_EQ(byCondition.value(u"keyCode"_s).toString(), u"remoteScreen?remoteId=A"_s);
  // With neither a key code nor a condition the search reports nothing found and logs an error
  // line.
  EXPECT_FALSE(manager.findSubWindowByCondition().value(u"isCreated"_s).toBool());
  EXPECT_TRUE(log.lines.last().startsWith(
      u"[app_window_create_manager][findSubWindowByCondition] error\uFF1AkeyCode: error: "_s));
  // "remote" is only the beginning of the registered key code "remoteScreen?remoteId=A", yet it
  // finds window 3; a text that matches no entry gives "-1".
  EXPECT_EQ(manager.mainDataHasSubWindow(u"remote"_s).value(u"subWindowId"_s).toString(), u"3"_s);
  EXPECT_EQ(manager.mainDataHasSubWindow(u"badgeChat"_s).value(u"subWindowId"_s).toString(), u"-1"_s);
}

// Calls that name the main window ("0"), an id that is no number ("x") or, in the main engine, no
// id at all must cause no operation.
TEST_F(WindowCreateManagerTest, WindowControlsGuardTheMainWindowAndUnknownIds) {
  becomeMainWindow();
  AppWindowCreateManager& manager = AppWindowCreateManager::share();
  awaitTask(manager.subWindowShow(u"0"_s));
  awaitTask(manager.subWindowShow(u"x"_s));
  awaitTask(manager.subWindowOutDock());
  EXPECT_TRUE(host.operations.isEmpty());
  awaitTask(manager.subWindowShow(u"3"_s, QRectF(5, 5, 50, 50)));
  // With a frame given, showing the window first sets the frame, then centres it, then shows it.
  EXPECT_EQ(host.operationNames(3), (QStringList{u"setFrame"_s, u"center"_s, u"show"_s}));
  awaitTask(manager.subWindowSetMinSize(std::nullopt, u"3"_s));
  // No size was given, so the minimum height is the default 200.
  EXPECT_EQ(host.operations.last().arguments.value(u"h"_s).toDouble(), 200);
}

TEST_F(WindowCreateManagerTest, ClosingInTheMainWindowWithoutIdRemovesNothing) {
  becomeMainWindow();
  // The id "-1" is the one to watch: closing without an id, or with "-1" itself, must not be taken
  // for a request to remove the entries of windows still being made.
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"K"_s, u"windowId"_s, u"-1"_s));
  awaitTask(AppWindowCreateManager::share().closeWindow());
  EXPECT_TRUE(AppMainWindowManager::share().entry(u"K"_s));
  awaitTask(AppWindowCreateManager::share().closeWindow(u"-1"_s));
  EXPECT_TRUE(AppMainWindowManager::share().entry(u"K"_s));
}

// Passing the interceptor's target id "T" removes that listener, so the window closes for good
// instead of handing the close back to it. The main window is told by message to drop the entries
// of this window.
TEST_F(WindowCreateManagerTest, SubWindowClosesItselfPastItsInterceptor) {
  becomeSubWindow(u"4"_s);
  AppSubWindowsListenerManager::share().addMethodListener(
      u"closeWindow"_s, syncWindowMethod([](const QCborMap&) { return QCborValue(); }), u"T"_s, true);
  awaitTask(AppWindowCreateManager::share().closeWindow(std::nullopt, u"T"_s));
  QCoreApplication::processEvents();
  EXPECT_EQ(AppSubWindowsListenerManager::share().recordCount(), 0);
  EXPECT_EQ(host.callNames(), QStringList{u"removeMainWindowDataByWindowId"_s});
  EXPECT_EQ(host.operationNames(4), QStringList{u"close"_s});
}

TEST_F(WindowCreateManagerTest, HomeAdWindowReplacesItsPredecessorBesideTheMainWindow) {
  becomeMainWindow();
  // Window 7 already holds the key code "homeAd"; the new ad window must close it and take over
  // its entry.
  AppMainWindowManager::share().addOrUpdateMainWindowData(
      cborMap(u"keyCode"_s, u"homeAd"_s, u"windowId"_s, u"7"_s));
  AppWindowBaseModel ad(true, u"homeRightAd"_s, u"homeAd"_s);
  const std::optional<QString> id =
      awaitTask(AppWindowCreateManager::share().createHomeRightAdWindow(ad, u"homeAd"_s, 12));
  QCoreApplication::processEvents();
  ASSERT_EQ(id, std::optional<QString>(u"1"_s));
  EXPECT_EQ(host.operationNames(7), QStringList{u"close"_s});
  EXPECT_EQ(AppMainWindowManager::share().entry(u"homeAd"_s)->windowId, u"1"_s);
  EXPECT_EQ(startDataOf(0).value(u"themeMode"_s).toString(), u"dark"_s);
  EXPECT_EQ(startDataOf(0).value(u"rootType"_s).toString(), u"homeRightAd"_s);
  EXPECT_TRUE(log.lines.contains(u"[app_window_create_manager][createHomeRightAdWindow] create success:1"_s));
}

// The listener notes the entry's window id at each registry change. The expected sequence "-1",
// "1" shows that the entry is there before the window and gets its real id afterwards.
TEST_F(WindowCreateManagerTest, ProjectionBorderIsRegisteredBeforeItsWindowExists) {
  becomeMainWindow();
  QStringList seen;
  AppMainWindowManager::share().registerWindowDataListChangedListener(this, [&seen] {
    const auto entry = AppMainWindowManager::share().entry(u"border"_s);
    seen.append(entry ? entry->windowId : u"none"_s);
  });
  awaitTask(AppWindowCreateManager::share().createOrShowProjectionBorderWindow(
      u"border"_s, uR"({"screen":1})"_s, u"projectionBorder"_s));
  EXPECT_EQ(seen, (QStringList{u"-1"_s, u"1"_s}));
  EXPECT_EQ(host.created, QStringList{uR"({"screen":1})"_s});  // no theme added
  EXPECT_TRUE(host.operations.isEmpty());                      // neither framed nor shown here
}

// Makes sure that full screen set through window management lands on the new window, although the
// main window has a native handle of its own.
TEST_F(WindowCreateManagerTest, FullScreenGoesToTheNewWindowOnly) {
  becomeMainWindow();
  // The new window 1 has the X handle 77; the main window has another one.
  host.operationAnswer = [](const FakeMultiWindow::Operation& op) {
    if (op.operation != u"nativeHandle"_s) return QCborValue(QCborValue::Null);
    return QCborValue(op.windowId == 1 ? 77 : 5);
  };
  SubWindowCreateOptions options;
  options.isFullScreen = true;
  EXPECT_EQ(create(u"K"_s, u"{}"_s, options), u"1"_s);
  QList<QCborMap> fullScreen;
  for (const FakeMultiWindow::Operation& op : std::as_const(host.operations)) {
    if (op.operation == u"setFullScreen"_s) {
      // Checked for each request in turn, so a single one sent to the main window fails the test.
      EXPECT_EQ(op.windowId, 1);
      fullScreen.append(op.arguments);
    }
  }
  // Window management's request (native) and the multi-window interface's own.
  ASSERT_EQ(fullScreen.size(), 2);
  EXPECT_TRUE(fullScreen.at(0).value(u"native"_s).toBool());
  EXPECT_TRUE(fullScreen.at(1).value(u"on"_s).toBool());
  // An absent "native" key reads as false, which tells this request from the first.
  EXPECT_FALSE(fullScreen.at(1).value(u"native"_s).toBool());
  // After the creation, window management holds no handle, so the new window's 77 has not stayed
  // behind in it.
  EXPECT_EQ(vn::toolkit::WindowManagement::instance().handle(), 0);
  // Window 0 was asked for its handle as well.
  EXPECT_TRUE(host.operationNames(0).contains(u"nativeHandle"_s));
}
