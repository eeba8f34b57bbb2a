// The flash-transfer bridge of a file session: its handlers in the window's message table, the
// files it queues, its reports to the main window over the real transport (recorded by the fake
// window host), cancels and the close of an idle flash session.

#include <QtCore/QCborArray>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "app_sub_windows_listener_manager.h"
#include "await_task.h"
#include "flash_transfer_bridge.h"
#include "session_fixture.h"
#include "transfer_queue.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using vn::test::listedFile;
using vn::test::listedFolder;

namespace {

// Plays the main window: messages go in through the window's message table, and the reports coming
// out are read from the recording. The tests hold the session in a local variable for as long as
// its handlers are needed.
class FlashTransferBridgeTest : public vn::test::SessionTest {
 protected:
  // Waits until the handler's coroutine has finished, so queue and service calls can be checked
  // right after. Reports to the main window travel separately and are awaited with waitSent.
  QCborValue dispatch(const QString& method, const QCborMap& payload) {
    return awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(method, payload, notConfigTarget()));
  }
  // Builds the list as the JSON text the handler expects. The length is text too, and it is "10.0"
  // for every path, even for b.txt, which prepareDrop lists with 20.
  static QString fileList(const QStringList& paths) {
    QJsonArray entries;
    for (const QString& path : paths) {
      entries.append(QJsonObject{{u"file_name"_s, path.section(u'/', -1)}, {u"full_path"_s, path}, {u"data_len"_s, u"10.0"_s}});
    }
    return QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
  }
  // Two local files the core can read, and the host's desktop behind "#desktop".
  void prepareDrop() {
    service->local.insert(u"/drop/a.txt"_s, listedFile(u"/drop/a.txt"_s, 10, u'/'));
    service->local.insert(u"/drop/b.txt"_s, listedFile(u"/drop/b.txt"_s, 20, u'/'));
    auto desktop = listedFolder(u"C:\\Users\\u\\Desktop"_s);
    // The same folder is filed under the short name and under its real path, so a listing by
    // either one finds it.
    service->remote.insert(u"#desktop"_s, desktop);
    service->remote.insert(u"C:\\Users\\u\\Desktop"_s, desktop);
  }
};

TEST_F(FlashTransferBridgeTest, AFlashSessionAnnouncesItselfAndEveryWindowGetsTheHandlers) {
  const auto flash = makeSession(PluginConnectSourceType::flashTransfer);
  // waitSent gives the report time to arrive; sent only returns what has been recorded so far.
  ASSERT_EQ(waitSent(u"remoteFileConnectSuccess"_s).size(), 1);
  const QCborMap announced = sent(u"remoteFileConnectSuccess"_s).first();
  EXPECT_EQ(announced.value(u"remoteId"_s).toString(), u"R1"_s);
  EXPECT_EQ(announced.value(u"succeed"_s).toString(), u"true"_s) << "flags travel as text";
  // Three handlers, matching the three messages dispatched in these tests: send, cancel and close.
  EXPECT_EQ(AppSubWindowsListenerManager::share().recordCount(), 3);
  flash->dispose();
  EXPECT_EQ(AppSubWindowsListenerManager::share().recordCount(), 0) << "detaching removes the handlers";

  // The first session had to be disposed before this, or its handlers would be counted as well.
  const auto plain = makeSession();
  EXPECT_EQ(sent(u"remoteFileConnectSuccess"_s).size(), 1) << "a session of the host list does not announce itself";
  EXPECT_EQ(AppSubWindowsListenerManager::share().recordCount(), 3);
}

TEST_F(FlashTransferBridgeTest, DroppedFilesGoToTheWindowsDesktopAndEveryStepIsReported) {
  prepareDrop();
  const auto session = makeSession(PluginConnectSourceType::flashTransfer);
  // The middle path is unknown to the service. It must drop out without stopping the file after
  // it.
  dispatch(u"sendFileFlashTransfer"_s,
           QCborMap{{u"fileList"_s, fileList({u"/drop/a.txt"_s, u"/missing.txt"_s, u"/drop/b.txt"_s})}});
  EXPECT_FALSE(service->callsStarting(u"enumRemote #desktop"_s).isEmpty()) << "no targetPath: the desktop is listed";
  // Both uploads are handed over at once and in list order, although only the first one is the
  // current item.
  EXPECT_EQ(service->callsStarting(u"up "_s),
            (QStringList{u"up /drop/a.txt C:\\Users\\u\\Desktop"_s, u"up /drop/b.txt C:\\Users\\u\\Desktop"_s}))
      << "into the desktop's real folder";
  ASSERT_EQ(waitSent(u"fileReadyAddTransferList"_s).size(), 1);
  const QCborArray ready = sent(u"fileReadyAddTransferList"_s).first().value(u"fileList"_s).toArray();
  ASSERT_EQ(ready.size(), 2) << "the missing file is left out";
  EXPECT_EQ(ready.at(0).toMap().value(u"sourcePath"_s).toString(), u"/drop/a.txt"_s);
  EXPECT_EQ(ready.at(1).toMap().value(u"file_name"_s).toString(), u"b.txt"_s);
  EXPECT_EQ(ready.at(0).toMap().value(u"targetPath"_s).toString(), u"C:\\Users\\u\\Desktop"_s);

  // The state has to be in place before the clock moves, because the tick reads it. One step of
  // 1000 gives one report, with 4 and 10 sent as text.
  service->transferState = RFileTransferringInfo{4, 10};
  clock->advance(1000);
  ASSERT_EQ(waitSent(u"syncFileTransferProgress"_s).size(), 1);
  const QCborMap progress = sent(u"syncFileTransferProgress"_s).first();
  EXPECT_EQ(progress.value(u"currentSize"_s).toString(), u"4"_s);
  EXPECT_EQ(progress.value(u"totalSize"_s).toString(), u"10"_s);
  EXPECT_EQ(progress.value(u"sourcePath"_s).toString(), u"/drop/a.txt"_s);

  // The third value comes back as eventId, and the fifth tells whether the transfer succeeded.
  listener->onFileTransfered(u"/drop/a.txt"_s, 10, 3, true, true, false);
  ASSERT_EQ(waitSent(u"fileTransferStateChange"_s).size(), 1);
  const QCborMap change = sent(u"fileTransferStateChange"_s).first();
  EXPECT_EQ(change.value(u"eventId"_s).toString(), u"3"_s);
  EXPECT_EQ(change.value(u"succeed"_s).toString(), u"true"_s);
  EXPECT_EQ(change.value(u"full_path"_s).toString(), u"/drop/a.txt"_s);
  EXPECT_EQ(change.value(u"targetPath"_s).toString(), u"C:\\Users\\u\\Desktop"_s) << "the next file is current";
  // Ends the test here if the queue is empty, since the next check reads through the pointer.
  ASSERT_TRUE(session->transferQueue().currentTransferItem());
  EXPECT_EQ(session->transferQueue().currentTransferItem()->srcPath, u"/drop/b.txt"_s) << "the queue moved on";
}

TEST_F(FlashTransferBridgeTest, AFailureWhoseReasonTheSessionKnowsCarriesItToTheFlashWindow) {
  prepareDrop();
  const auto session = makeSession(PluginConnectSourceType::flashTransfer);
  dispatch(u"sendFileFlashTransfer"_s, QCborMap{{u"fileList"_s, fileList({u"/drop/a.txt"_s, u"/drop/b.txt"_s})}});
  // Taken before the transfer ends, because by the time the report is built the queue may already
  // point at b.txt.
  const FileTransferItem::Ptr first = session->transferQueue().currentTransferItem();
  ASSERT_TRUE(first);
  // The reason is kept on the item, so the report has to look at the item that failed.
  first->failureReason = u"not enough space on /mnt/small"_s;
  listener->onFileTransfered(u"/drop/a.txt"_s, 10, 3, true, false, false);
  ASSERT_EQ(waitSent(u"fileTransferStateChange"_s).size(), 1);
  EXPECT_EQ(sent(u"fileTransferStateChange"_s).first().value(u"failureReason"_s).toString(),
            u"not enough space on /mnt/small"_s)
      << "the reason of the file that failed, not of the one that is current afterwards";

  // A failure with no known reason, and a success, say none.
  listener->onFileTransfered(u"/drop/b.txt"_s, 20, 3, true, false, false);
  // Waits for the second report. With no known reason the key is missing altogether, not present
  // with an empty text.
  ASSERT_EQ(waitSent(u"fileTransferStateChange"_s, 2).size(), 2);
  EXPECT_FALSE(sent(u"fileTransferStateChange"_s).at(1).contains(u"failureReason"_s));
}

TEST_F(FlashTransferBridgeTest, AGivenTargetIsUsedAsIsAndOtherHostsGetTheirStartFolder) {
  prepareDrop();
  const auto session = makeSession(PluginConnectSourceType::flashTransfer);
  // With a targetPath in the message the desktop is never listed, and the path goes to the upload
  // unchanged.
  dispatch(u"sendFileFlashTransfer"_s, QCborMap{{u"fileList"_s, fileList({u"/drop/a.txt"_s})}, {u"targetPath"_s, u"D:\\in"_s}});
  EXPECT_TRUE(service->callsStarting(u"enumRemote #desktop"_s).isEmpty());
  EXPECT_EQ(service->callsStarting(u"up "_s), QStringList{u"up /drop/a.txt D:\\in"_s});

  // The host becomes a Linux one while the session is open, so the start folder has to follow the
  // record as it is at the time of the drop.
  service->hostRecord = vn::test::hostOn(u"linux"_s);
  service->remote.insert(u"/home"_s, listedFolder(u"/home"_s, {}, u'/'));
  // Remembers how many listings there were, so that only those of the second drop are looked at.
  const qsizetype before = service->callsStarting(u"enumRemote"_s).size();
  dispatch(u"sendFileFlashTransfer"_s, QCborMap{{u"fileList"_s, fileList({u"/drop/b.txt"_s})}});
  // value(0) gives an empty string if no new listing was made, so the check fails cleanly instead
  // of reading past the end. "/home" is the default folder for Linux.
  EXPECT_EQ(service->callsStarting(u"enumRemote"_s).mid(before).value(0), u"enumRemote /home"_s);
}

TEST_F(FlashTransferBridgeTest, AFileListThatIsNotJsonSendsNothing) {
  const auto session = makeSession(PluginConnectSourceType::flashTransfer);
  const qsizetype messages = host.calls.size();
  // The parse error ends inside the handler: dispatch returns normally, one line is logged,
  // nothing goes to the main window and no local file is read.
  dispatch(u"sendFileFlashTransfer"_s, QCborMap{{u"fileList"_s, u"[not json"_s}});
  EXPECT_EQ(log.matching(u"error:[flash_transfer_bridge][_runMethodSendFile] send file flash transfer error: "_s).size(), 1);
  EXPECT_EQ(host.calls.size(), messages);
  EXPECT_TRUE(service->calls.filter(u"enumLocal"_s).isEmpty());
}

TEST_F(FlashTransferBridgeTest, ATransferOfTheFileManagerSendsNoProgressButItsStateChanges) {
  const auto session = makeSession();
  // The item is marked as coming from the file manager, and the session is not a flash one either.
  auto item = std::make_shared<FileTransferItem>(u"C:\\in"_s, listedFile(u"/x/a"_s, 10, u'/'), u"a"_s, u"/x/a"_s,
                                                 u"id1"_s, FileTransferType::upload, FileTransferSourceType::remoteFile);
  // The bridge is called directly with three reports. Progress and cancel are dropped for such a
  // transfer, while the state change goes out whatever the source.
  session->flashTransferBridge().sendFileFlashTransferProgress(4, u"a"_s, u"0"_s, u"R1"_s, u"/x/a"_s,
                                                              FileTransferSourceType::remoteFile, u"C:\\in"_s, 10);
  session->flashTransferBridge().sendFileTransferAlreadyCanceled(u"R1"_s, item);
  session->flashTransferBridge().sendFileTransferStateChange(false, true, true, 3, u"/x/a"_s, 10, u"R1"_s);
  EXPECT_TRUE(sent(u"syncFileTransferProgress"_s).isEmpty());
  EXPECT_TRUE(sent(u"fileAlreadyCanceled"_s).isEmpty());
  EXPECT_EQ(waitSent(u"fileTransferStateChange"_s).size(), 1);
}

TEST_F(FlashTransferBridgeTest, ACancelFindsTheItemByPathAndFolder) {
  prepareDrop();
  const auto session = makeSession(PluginConnectSourceType::flashTransfer);
  dispatch(u"sendFileFlashTransfer"_s,
           QCborMap{{u"fileList"_s, fileList({u"/drop/a.txt"_s, u"/drop/b.txt"_s})}, {u"targetPath"_s, u"D:\\in"_s}});
  // The path is right but the folder is not. Both have to match, because the same file can be
  // queued for two folders.
  dispatch(u"cancelFileTransfer"_s, QCborMap{{u"full_path"_s, u"/drop/b.txt"_s}, {u"targetPath"_s, u"D:\\other"_s}});
  EXPECT_TRUE(service->callsStarting(u"deleteQueue"_s).isEmpty()) << "another folder matches nothing";
  dispatch(u"cancelFileTransfer"_s, QCborMap{{u"full_path"_s, u"/drop/b.txt"_s}, {u"targetPath"_s, u"D:\\in"_s}});
  // Only the waiting b.txt is removed; a.txt, the current item, is left alone.
  EXPECT_EQ(service->callsStarting(u"deleteQueue"_s), QStringList{u"deleteQueue /drop/b.txt"_s});
  // Once the item is gone the flash window is told which file it was.
  ASSERT_EQ(waitSent(u"fileAlreadyCanceled"_s).size(), 1);
  EXPECT_EQ(sent(u"fileAlreadyCanceled"_s).first().value(u"full_path"_s).toString(), u"/drop/b.txt"_s);
}

TEST_F(FlashTransferBridgeTest, AConflictIsPutToTheFlashWindowAndARefusalSkipsOnlyThatFile) {
  prepareDrop();
  const auto session = makeSession(PluginConnectSourceType::flashTransfer);
  const QCborMap drop{{u"fileList"_s, fileList({u"/drop/a.txt"_s})}, {u"targetPath"_s, u"D:\\in"_s}};
  // The first drop puts a.txt on its way, which is what makes the next drops of it a conflict.
  dispatch(u"sendFileFlashTransfer"_s, drop);
  ASSERT_EQ(service->callsStarting(u"up "_s).size(), 1);

  // The answer has to be set before the drop, because the handler asks while it is being
  // dispatched. Like the flags, it is text.
  mainAnswers.insert(u"sendFileTransferConflict"_s, u"false"_s);
  dispatch(u"sendFileFlashTransfer"_s,
           QCborMap{{u"fileList"_s, fileList({u"/drop/a.txt"_s, u"/drop/b.txt"_s})}, {u"targetPath"_s, u"D:\\in"_s}});
  const QList<QCborMap> asked = waitSent(u"sendFileTransferConflict"_s);
  ASSERT_EQ(asked.size(), 1) << "only the file already on its way conflicts";
  EXPECT_EQ(asked.first().value(u"full_path"_s).toString(), u"/drop/a.txt"_s);
  EXPECT_EQ(asked.first().value(u"initDateTime"_s).toString(), QString());
  EXPECT_FALSE(asked.first().value(u"title"_s).toString().isEmpty());
  // The list covers both drops. Three files were offered in total, and the refused second a.txt is
  // the one missing.
  EXPECT_EQ(service->callsStarting(u"up "_s), (QStringList{u"up /drop/a.txt D:\\in"_s, u"up /drop/b.txt D:\\in"_s}))
      << "the refused file is skipped, the other one goes";

  mainAnswers.insert(u"sendFileTransferConflict"_s, u"maybe"_s);
  // The same single file again. The count stays at 2, so an answer that is not understood is
  // treated as a refusal.
  dispatch(u"sendFileFlashTransfer"_s, drop);
  EXPECT_EQ(service->callsStarting(u"up "_s).size(), 2) << "an answer other than \"true\" skips";

  mainAnswers.insert(u"sendFileTransferConflict"_s, u"true"_s);
  // The conflict is still there, but now it is accepted, and a.txt is uploaded a second time.
  dispatch(u"sendFileFlashTransfer"_s, drop);
  EXPECT_EQ(service->callsStarting(u"up "_s).size(), 3) << "\"true\" goes on with the file";
}

TEST_F(FlashTransferBridgeTest, OnlyAnIdleFlashSessionIsClosed) {
  prepareDrop();
  const auto plain = makeSession();
  dispatch(u"tryCloseRemoteFileWindow"_s, {});
  EXPECT_TRUE(closes.isEmpty()) << "a session opened from the host list stays";
  // Takes this session's handlers away, so that only the flash session answers from here on.
  plain->dispose();

  const auto flash = makeSession(PluginConnectSourceType::flashTransfer);
  dispatch(u"sendFileFlashTransfer"_s, QCborMap{{u"fileList"_s, fileList({u"/drop/a.txt"_s})}, {u"targetPath"_s, u"D:\\in"_s}});
  // Makes sure the session really is busy; otherwise the missing close below would prove nothing.
  ASSERT_TRUE(flash->transferQueue().currentTransferItem());
  dispatch(u"tryCloseRemoteFileWindow"_s, {});
  EXPECT_TRUE(closes.isEmpty()) << "a file is still transferring";
  // The only file ends, so no current item is left and the session is idle.
  listener->onFileTransfered(u"/drop/a.txt"_s, 10, 3, true, true, false);
  ASSERT_FALSE(flash->transferQueue().currentTransferItem());
  dispatch(u"tryCloseRemoteFileWindow"_s, {});
  // The same message that was ignored twice now closes the session, exactly once and under its
  // remote id.
  EXPECT_EQ(closes, QStringList{u"R1"_s});
}

}  // namespace
