#include <QtCore/QJsonArray>
#include <QtCore/QVariantMap>

#include "await_task.h"
#include "flash_transfer_fixture.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using namespace flash_test;
using vn::test::awaitTask;

namespace {

class FlashListenerTest : public FlashTransferTest {
 protected:
  MainWindowListener& listener() { return MainWindowListener::instance(); }
  AppWindowCreateFileFlashTransfer& window() { return AppWindowCreateFileFlashTransfer::instance(); }

  void drag(int event) {
    listener()._listenFileDragEvent(QVariantMap{{u"event"_s, event}, {u"scaleFactor"_s, 1.0}});
    ASSERT_TRUE(vn::test::waitUntil([this] { return !listener().isHandlingDrags(); }));
  }
  QCborMap fileList() {
    return QCborMap{{u"fileList"_s, QCborArray{QCborMap{{u"file_name"_s, u"a.txt"_s},
                                                        {u"full_path"_s, u"/home/u/a.txt"_s},
                                                        {u"data_len"_s, u"12.0"_s}}}}};
  }
  QCborMap answerOf(QCoro::Task<QCborValue> task) { return awaitTask(std::move(task)).toMap(); }
};

}  // namespace

TEST_F(FlashListenerTest, ADragCreatesTheFloatStripAtTheBottomRightAndItsEndHidesIt) {
  withFlashHost();
  drag(1);
  EXPECT_EQ(services->callsStartingWith(u"createOrShowWindow"_s),
            QStringList{u"createOrShowWindow fileFlashTransfer fileFlashTransfer"_s});
  EXPECT_EQ(services->lastStartData.value(u"rootType"_s).toString(), u"fileFlashTransfer"_s);
  EXPECT_TRUE(services->lastStartData.value(u"topMost"_s).toBool());
  EXPECT_EQ(services->lastStartData.value(u"currentLocale"_s).toString(), u"en"_s);
  EXPECT_EQ(services->lastStartData.value(u"host"_s).toObject().value(u"remote_id"_s).toString(), u"80"_s);
  EXPECT_EQ(window().windowId(), 7);
  EXPECT_EQ(services->callsStartingWith(u"hideTitleBar"_s), QStringList{u"hideTitleBar 7"_s});
  EXPECT_EQ(services->callsStartingWith(u"place"_s).value(0), u"place 7 280x40 bottomRight v20 h24 mouse"_s);
  EXPECT_TRUE(listener().isWindowRequested());
  // The new window reports its start: the drag goes on with the strip shown.
  awaitTask(listener()._runMethodWindowLaunchSuccess(QCborMap{{u"remoteId"_s, QString()}, {u"succeed"_s, u"true"_s}}));
  EXPECT_TRUE(listener().isShownForDrag());
  drag(0);
  EXPECT_EQ(services->callsStartingWith(u"hideAtOnce"_s).size(), 2);
  EXPECT_EQ(services->callsStartingWith(u"track"_s), QStringList{u"track 系统桌面 闪传_右下角提示"_s});
  EXPECT_EQ(window().windowStyle(), FileFlashTransferWindowStyle::floatHidden);
  EXPECT_FALSE(listener().isShownForDrag());
}

TEST_F(FlashListenerTest, ADragEndBeforeTheWindowStartedHidesItWhenItReports) {
  withFlashHost();
  drag(1);
  drag(0);
  EXPECT_TRUE(listener().hasPendingRelease());
  EXPECT_TRUE(services->callsStartingWith(u"hideAtOnce"_s).isEmpty());
  // A second drag end meanwhile is ignored, and so is a drag.
  drag(0);
  drag(1);
  EXPECT_EQ(services->callsStartingWith(u"createOrShowWindow"_s).size(), 1);
  awaitTask(listener()._runMethodWindowLaunchSuccess(QCborMap()));
  EXPECT_FALSE(listener().hasPendingRelease());
  EXPECT_FALSE(services->callsStartingWith(u"hideAtOnce"_s).isEmpty());
  EXPECT_EQ(services->callsStartingWith(u"track"_s).size(), 1);
}

TEST_F(FlashListenerTest, DragsDoNothingWhileFlashTransferIsOff) {
  withFlashHost();
  services->enabled = false;
  drag(1);
  drag(0);
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_FALSE(listener().isWindowRequested());
}

TEST_F(FlashListenerTest, StylesFromTheWindowPlaceItAndClosingForeverSwitchesFlashTransferOff) {
  withFlashHost();
  drag(1);
  services->calls.clear();
  awaitTask(listener()._runMethodSetWindowType(QCborMap{{u"windowType"_s, u"transfer"_s}, {u"dpi"_s, 2.0}}));
  awaitTask(listener()._runMethodSetWindowType(QCborMap{{u"windowType"_s, u"multiTransfer"_s}}));
  awaitTask(listener()._runMethodSetWindowType(QCborMap{{u"windowType"_s, u"nonsense"_s}}));
  EXPECT_EQ(services->callsStartingWith(u"place"_s),
            (QStringList{u"place 7 400x300 bottomRight v20 h24 current"_s,
                         u"place 7 400x366 bottomRight v20 h24 current"_s,
                         u"place 7 280x40 bottomRight v20 h24 current"_s}));
  awaitTask(listener()._runMethodSetWindowType(QCborMap{{u"windowType"_s, u"floatHidden"_s}}));
  ASSERT_TRUE(vn::test::waitUntil([this] { return !services->callsStartingWith(u"hideAtOnce"_s).isEmpty(); }));

  awaitTask(listener()._runMethodCloseWindow(QCborMap{{u"closeWindow"_s, u"closeForever"_s}}));
  EXPECT_EQ(services->callsStartingWith(u"closeWindow"_s), QStringList{u"closeWindow 7"_s});
  EXPECT_EQ(services->callsStartingWith(u"setFlashEnabled"_s), QStringList{u"setFlashEnabled false"_s});
  EXPECT_EQ(window().windowId(), -1);
  EXPECT_EQ(window().windowStyle(), FileFlashTransferWindowStyle::none);
  services->calls.clear();
  drag(1);
  EXPECT_TRUE(services->calls.isEmpty());
}

TEST_F(FlashListenerTest, AfterACloseForNowTheNextDragMakesANewFloatStrip) {
  withFlashHost();
  drag(1);
  awaitTask(listener()._runMethodSetWindowType(QCborMap{{u"windowType"_s, u"transfer"_s}}));
  awaitTask(listener()._runMethodCloseWindow(QCborMap{{u"closeWindow"_s, u"whatever"_s}}));
  EXPECT_TRUE(services->enabled);
  listener().resetForTest();
  services->calls.clear();
  services->nextWindowId = u"8"_s;
  drag(1);
  EXPECT_EQ(window().windowId(), 8);
  EXPECT_EQ(services->callsStartingWith(u"place"_s).value(0), u"place 8 280x40 bottomRight v20 h24 mouse"_s);
}

TEST_F(FlashListenerTest, AWindowIdThatIsNoNumberIsTakenAsNoWindow) {
  window().setWindowId(u"x7"_s);
  EXPECT_EQ(window().windowId(), -1);
  EXPECT_FALSE(window()._isFileFlashSubWindowOpen());
}

TEST_F(FlashListenerTest, FilesFromTheFlashWindowGoToTheSessionWindowOrStartOpeningIt) {
  withFlashHost();
  window().setWindowId(u"7"_s);
  services->sender = 7;
  // No session window: it is being opened, hidden since the host signs in by itself.
  QCborMap answer = answerOf(listener()._runMethodSendFileFlashTransfer(fileList()));
  EXPECT_EQ(answer, (QCborMap{{u"succeed"_s, false}, {u"detectorType"_s, 5}}));
  ASSERT_TRUE(vn::test::waitUntil([this] { return !services->callsStartingWith(u"openFileSession"_s).isEmpty(); }));
  EXPECT_EQ(services->callsStartingWith(u"openFileSession"_s), QStringList{u"openFileSession 80 hidden"_s});

  services->sessionWindows = {u"12"_s};
  awaitTask(listener()._runMethodSyncFileFlashTransferPath(
      QCborMap{{u"remoteId"_s, u"80"_s}, {u"flashTransferPath"_s, u"C:\\Users\\me\\Desktop"_s}}));
  answer = answerOf(listener()._runMethodSendFileFlashTransfer(fileList()));
  EXPECT_EQ(answer, (QCborMap{{u"succeed"_s, true}, {u"detectorType"_s, 7}}));
  ASSERT_TRUE(vn::test::waitUntil([this] { return !services->sentNamed(u"sendFileFlashTransfer"_s).isEmpty(); }));
  const Sent forwarded = services->sentNamed(u"sendFileFlashTransfer"_s).first();
  EXPECT_EQ(forwarded.windowId, u"12"_s);
  EXPECT_EQ(forwarded.payload.value(u"targetPath"_s).toString(), u"C:\\Users\\me\\Desktop"_s);
  const QJsonArray files = QJsonDocument::fromJson(forwarded.payload.value(u"fileList"_s).toString().toUtf8()).array();
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files[0].toObject().value(u"full_path"_s).toString(), u"/home/u/a.txt"_s);
}

TEST_F(FlashListenerTest, ASessionWindowThatVanishedIsReopenedAndARefusalIsReported) {
  withFlashHost();
  window().setWindowId(u"7"_s);
  services->sender = 7;
  services->singlePointAllows = false;
  // Connected at the question, gone by the time the files would go.
  services->windowIdAnswers = {{u"12"_s}, {}};
  const QCborMap answer = answerOf(listener()._runMethodSendFileFlashTransfer(fileList()));
  EXPECT_EQ(answer, (QCborMap{{u"succeed"_s, false}, {u"detectorType"_s, 7}, {u"singlePointDialogType"_s, true}}));
}

TEST_F(FlashListenerTest, OnlyTheFlashWindowMayHaveFilesUploaded) {
  withFlashHost();
  window().setWindowId(u"7"_s);
  services->sessionWindows = {u"12"_s};
  services->sender = 9;
  EXPECT_EQ(answerOf(listener()._runMethodSendFileFlashTransfer(fileList())), (QCborMap{{u"succeed"_s, false}}));
  window().resetForTest();
  services->sender = 7;
  EXPECT_EQ(answerOf(listener()._runMethodSendFileFlashTransfer(fileList())), (QCborMap{{u"succeed"_s, false}}));
  EXPECT_TRUE(services->sentNamed(u"sendFileFlashTransfer"_s).isEmpty());
}

TEST_F(FlashListenerTest, NoFlashHostClearsTheStoredIdAndAnswersOne) {
  services->hosts = {host(u"-1"_s), host(u"80"_s)};
  services->remoteId = u"90"_s;
  services->detailAnswer = {false};
  EXPECT_EQ(awaitTask(listener()._runMethodQueryDetectorType(QCborMap{{u"needConnectRemoteFile"_s, u"true"_s}})),
            QCborValue(u"1"_s));
  EXPECT_EQ(services->remoteId, std::optional<QString>(QString()));
}

TEST_F(FlashListenerTest, ReportsOfTheSessionReachTheFlashWindowOnlyForTheFlashHost) {
  withFlashHost();
  window().setWindowId(u"7"_s);
  services->sessionWindows = {u"12"_s};
  const QCborMap progress{{u"remoteId"_s, u"81"_s}, {u"currentSize"_s, u"5"_s}};
  awaitTask(listener()._forwardForFlashHost(u"syncFileTransferProgress"_s, progress));
  EXPECT_TRUE(services->sent.isEmpty());
  awaitTask(listener()._forwardForFlashHost(u"syncFileTransferProgress"_s,
                                            QCborMap{{u"remoteId"_s, u"80"_s}, {u"currentSize"_s, u"5"_s}}));
  ASSERT_EQ(services->sentNamed(u"syncFileTransferProgress"_s).size(), 1);
  EXPECT_EQ(services->sentNamed(u"syncFileTransferProgress"_s)[0].windowId, u"7"_s);
  awaitTask(listener()._forwardForFlashHost(u"fileAlreadyPaused"_s,
                                            QCborMap{{u"remoteId"_s, u"80"_s}, {u"isResumed"_s, u"true"_s}}, false));
  EXPECT_TRUE(services->sentNamed(u"fileAlreadyPaused"_s).value(0).payload.isEmpty());

  // A conflict answer other than "true" counts as a refusal.
  const QCborMap conflict{{u"remoteId"_s, u"80"_s}, {u"full_path"_s, u"/a"_s}};
  services->windowAnswer = QCborValue(u"maybe"_s);
  EXPECT_EQ(awaitTask(listener()._runMethodFileTransferConflict(conflict)), QCborValue(false));
  services->windowAnswer = QCborValue(u"true"_s);
  EXPECT_EQ(awaitTask(listener()._runMethodFileTransferConflict(conflict)), QCborValue(true));
  EXPECT_EQ(awaitTask(listener()._runMethodFileTransferConflict(QCborMap{{u"remoteId"_s, u"81"_s}})), QCborValue(false));
}

TEST_F(FlashListenerTest, ACloseForAnotherHostKeepsTheWindowButTheIdleSessionIsAskedEveryTime) {
  withFlashHost();
  window().setWindowId(u"7"_s);
  services->sessionWindows = {u"12"_s};
  awaitTask(listener()._runMethodCloseWindow(QCborMap{{u"remoteId"_s, u"81"_s}, {u"closeWindow"_s, u"closeForever"_s}}));
  EXPECT_EQ(window().windowId(), 7);
  EXPECT_TRUE(services->callsStartingWith(u"setFlashEnabled"_s).isEmpty());
  awaitTask(listener()._runMethodCloseWindow(QCborMap{{u"remoteId"_s, u"80"_s}}));
  EXPECT_EQ(window().windowId(), -1);
  EXPECT_TRUE(services->enabled);
  const QList<Sent> tries = services->sentNamed(u"tryCloseRemoteFileWindow"_s);
  ASSERT_EQ(tries.size(), 2);
  EXPECT_EQ(tries[1].windowId, u"12"_s);
}

TEST_F(FlashListenerTest, RegistersEveryHandlerAndListensToDrags) {
  MainWindowListener::addListenerFromFileTransferWindow();
  for (const char* method :
       {"queryFileFlashTransferDetectorType", "sendFileFlashTransfer", "setFileFlashTransferType",
        "closeFileFlashTransferWindow", "tryCloseRemoteFileWindow", "openRemoteFileWindow", "openDeviceList",
        "cancelFileTransfer", "windowLaunchSuccess", "syncFileFlashTransferPath", "remoteFileConnectSuccess",
        "fileReadyAddTransferList", "syncFileTransferProgress", "fileTransferStateChange",
        "sendFileTransferConflict", "fileAlreadyCanceled", "fileAlreadyDeleted", "fileAlreadyPaused"}) {
    EXPECT_TRUE(services->handlers.contains(QString::fromLatin1(method))) << method;
  }
  ASSERT_TRUE(bool(services->dragListener));
  withFlashHost();
  services->dragListener(QVariantMap{{u"event"_s, 1}});
  ASSERT_TRUE(vn::test::waitUntil([this] { return !listener().isHandlingDrags(); }));
  EXPECT_EQ(services->callsStartingWith(u"createOrShowWindow"_s).size(), 1);
}

TEST_F(FlashListenerTest, AHostChangeWhileTheWindowIsClosedSendsNothing) {
  withFlashHost();
  listener().hostMgrRemotesDidChanged();
  listener().hostMgrHostDetailDidChanged(services->hosts[1]);
  QCoreApplication::processEvents();
  EXPECT_TRUE(services->sent.isEmpty());
  window().setWindowId(u"7"_s);
  listener().hostMgrHostDetailDidChanged(services->hosts[1]);
  ASSERT_TRUE(vn::test::waitUntil([this] { return !services->sentNamed(u"syncFileFlashTransferHost"_s).isEmpty(); }));
}

// The senders the other engines call reach these handlers through the main engine's table: the
// session's reports go on to the flash-transfer window for the flash host only, and a conflict
// answer counts as a yes only when it is "true".
TEST_F(FlashListenerTest, TheSendersReachTheHandlersThroughTheMainTable) {
  AppMainWindowsListenerManager::share().clear();
  MainWindowListener::addListenerFromFileTransferWindow();
  withFlashHost();
  window().setWindowId(u"7"_s);
  awaitTask(MainWindowListener::sendFileTransferProgress(512, u"a.txt"_s, u"1718000000"_s, u"80"_s, u"/a.txt"_s,
                                                         u"C:\\in"_s, 1024));
  awaitTask(MainWindowListener::sendFileTransferProgress(1, u"b.txt"_s, QString(), u"81"_s, u"/b.txt"_s,
                                                         QString(), 2));
  const QList<Sent> progress = services->sentNamed(u"syncFileTransferProgress"_s);
  ASSERT_EQ(progress.size(), 1);
  EXPECT_EQ(progress[0].payload.value(u"currentSize"_s).toString(), u"512"_s);
  EXPECT_EQ(progress[0].payload.value(u"totalSize"_s).toString(), u"1024"_s);
  EXPECT_EQ(progress[0].payload.value(u"file_name"_s).toString(), u"a.txt"_s);

  services->windowAnswer = QCborValue(u"maybe"_s);
  EXPECT_FALSE(awaitTask(MainWindowListener::sendFileTransferConflict(u"No"_s, u"?"_s, u"/a"_s, u"80"_s, u"Yes"_s,
                                                                      u"Exists"_s)));
  services->windowAnswer = QCborValue(u"true"_s);
  EXPECT_TRUE(awaitTask(MainWindowListener::sendFileTransferConflict(u"No"_s, u"?"_s, u"/a"_s, u"80"_s, u"Yes"_s,
                                                                     u"Exists"_s)));
  awaitTask(MainWindowListener::sendFileAlreadyPausedOrResumed(true, u"80"_s));
  EXPECT_EQ(services->sentNamed(u"fileAlreadyPaused"_s).size(), 1);

  awaitTask(MainWindowListener::sendCloseFileFlashTransferWindow(u"80"_s, FileFlashCloseWindowType::closeForever));
  EXPECT_EQ(window().windowId(), -1);
  EXPECT_FALSE(services->enabled);
  AppMainWindowsListenerManager::share().clear();
}
