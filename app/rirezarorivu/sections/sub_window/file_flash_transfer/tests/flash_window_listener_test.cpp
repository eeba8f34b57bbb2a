#include <QtCore/QCborArray>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "app_sub_windows_listener_manager.h"
#include "await_task.h"
#include "file_flash_transfer_notifier.h"
#include "file_flash_transfer_window_listener.h"
#include "manual_time_source.h"
#include "qstring_print.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_logger.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

class FlashWindowListenerTest : public ::testing::Test {
 protected:
  FlashWindowListenerTest() {
    VnLogger::setImpl(&log);
    AppSubWindowsListenerManager::share().clear();
    FileFlashTransferWindowListener::Reach reach;
    reach.notifier = [this] { return notifier.get(); };
    reach.sendFileFlashTransfer = [this](QList<FileFlashTransferModel> files) -> QCoro::Task<QCborMap> {
      QStringList paths;
      for (const FileFlashTransferModel& file : files) paths << file.filePath;
      sent << paths.join(u',');
      const QCborMap answer = sendAnswer;
      co_return answer;
    };
    reach.dialogContext = []() -> const QWidget* { return nullptr; };
    FileFlashTransferWindowListener::initListenerFromMainWindow(reach);
  }
  ~FlashWindowListenerTest() override {
    AppSubWindowsListenerManager::share().clear();
    VnLogger::setImpl(nullptr);
  }

  QCborValue invoke(const QString& method, const QCborMap& payload) {
    return awaitTask(AppSubWindowsListenerManager::share().dispatchMessage(method, payload, u"notConfig"_s));
  }
  void dropOne() {
    const QString path = dir.filePath(u"a.txt"_s);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    awaitTask(notifier->addToWaitTransferFiles({path}));
  }
  QCborMap hostJson(const QString& id) const {
    return QCborMap{{u"remote_id"_s, id}, {u"state"_s, QCborMap{{u"state"_s, true}}}};
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  vn::test::RecordingLogger log;
  QTemporaryDir dir;
  std::unique_ptr<FileFlashTransferNotifier> notifier =
      std::make_unique<FileFlashTransferNotifier>(FileFlashTransferNotifier::MainWindowPort{});
  QStringList sent;
  QCborMap sendAnswer{{u"succeed"_s, u"true"_s}};
};

TEST_F(FlashWindowListenerTest, TheHostMessageSetsClearsOrRefusesTheHost) {
  invoke(u"syncFileFlashTransferHost"_s, QCborMap{{u"host"_s, hostJson(u"111"_s)}, {u"detectorType"_s, u"7"_s}});
  ASSERT_TRUE(notifier->host());
  EXPECT_EQ(notifier->host()->remoteId(), u"111"_s);
  EXPECT_EQ(notifier->detectorType(), FileFlashTransferDetectorType::ready);

  invoke(u"syncFileFlashTransferHost"_s, QCborMap{{u"host"_s, QCborMap()}, {u"detectorType"_s, u"7"_s}});
  EXPECT_FALSE(notifier->host());

  invoke(u"syncFileFlashTransferHost"_s, QCborMap{{u"host"_s, hostJson(u"111"_s)}, {u"detectorType"_s, u"7"_s}});
  invoke(u"syncFileFlashTransferHost"_s, QCborMap{{u"host"_s, u"x"_s}});
  EXPECT_FALSE(notifier->host());
  EXPECT_TRUE(log.contains(
      u"[file_flash_transfer_window_listener][_runMethodSyncFileFlashTransferHost] host json is not map"_s));
  EXPECT_EQ(notifier->detectorType(), FileFlashTransferDetectorType::noHost);
}

TEST_F(FlashWindowListenerTest, AFailedConnectionSendsNothingAndOnlySetsTheConnection) {
  dropOne();
  invoke(u"remoteFileConnectSuccess"_s, QCborMap{{u"succeed"_s, u"true"_s}});
  invoke(u"remoteFileConnectSuccess"_s, QCborMap{{u"succeed"_s, u"false"_s}});
  EXPECT_EQ(sent.size(), 1);
  EXPECT_FALSE(notifier->isConnected());
}

TEST_F(FlashWindowListenerTest, AResendMarksTheFilesAddedOnlyWhenTheMainWindowTookThem) {
  dropOne();
  sendAnswer = QCborMap{{u"succeed"_s, u"false"_s}};
  invoke(u"remoteFileConnectSuccess"_s, QCborMap{{u"succeed"_s, u"true"_s}});
  ASSERT_EQ(sent.size(), 1);
  EXPECT_FALSE(notifier->waitAddToTransferFiles().first()->isAddedTransferList) << "left for the next send";
  EXPECT_TRUE(notifier->isConnected());

  sendAnswer = QCborMap{{u"succeed"_s, u"true"_s}};
  invoke(u"remoteFileConnectSuccess"_s, QCborMap{{u"succeed"_s, u"true"_s}});
  EXPECT_EQ(sent.size(), 2);
  EXPECT_TRUE(notifier->waitAddToTransferFiles().first()->isAddedTransferList);
}

TEST_F(FlashWindowListenerTest, TheQueueProgressAndStateMessagesReachTheNotifier) {
  notifier->setWindowStyle(FileFlashTransferWindowStyle::transfer);
  invoke(u"syncFileFlashTransferHost"_s, QCborMap{{u"host"_s, hostJson(u"111"_s)}, {u"detectorType"_s, 7}});
  invoke(u"fileReadyAddTransferList"_s, QCborMap{{u"fileList"_s, u"nope"_s}});
  EXPECT_TRUE(notifier->transferFiles().isEmpty());

  const QCborMap file{{u"file_name"_s, u"a.txt"_s},
                      {u"sourcePath"_s, u"/tmp/a.txt"_s},
                      {u"targetPath"_s, u"D:\\flash"_s},
                      {u"initDateTime"_s, 1700000000}};
  invoke(u"fileReadyAddTransferList"_s, QCborMap{{u"fileList"_s, QCborArray{file}}});
  ASSERT_EQ(notifier->transferFiles().size(), 1);
  EXPECT_EQ(notifier->transferFiles().first()->file.initDateTime, u"1700000000"_s);

  invoke(u"syncFileTransferProgress"_s, QCborMap{{u"sourcePath"_s, u"/tmp/a.txt"_s},
                                                 {u"targetPath"_s, u"D:\\flash\\a.txt"_s},
                                                 {u"currentSize"_s, u"42"_s},
                                                 {u"totalSize"_s, u"100"_s},
                                                 {u"initDateTime"_s, u"1700000000"_s}});
  ASSERT_TRUE(notifier->currentTransferringFile());
  EXPECT_EQ(notifier->currentTransferringFile()->progressPercentage(), u"42%"_s);

  invoke(u"fileAlreadyPaused"_s, QCborMap());
  EXPECT_EQ(notifier->currentTransferringFile()->transferState, FileTransferState::paused);

  invoke(u"fileTransferStateChange"_s, QCborMap{{u"eventId"_s, u"5"_s}, {u"succeed"_s, u"true"_s}});
  EXPECT_EQ(notifier->completeTransferFiles().size(), 1);
  invoke(u"fileAlreadyDeleted"_s, QCborMap{{u"full_path"_s, u"/tmp/a.txt"_s}, {u"initDateTime"_s, u"1700000000"_s}});
  EXPECT_TRUE(notifier->transferFiles().isEmpty());
}

TEST_F(FlashWindowListenerTest, AFailureKeepsTheReasonTheSessionSentAndASuccessHasNone) {
  invoke(u"syncFileFlashTransferHost"_s, QCborMap{{u"host"_s, hostJson(u"111"_s)}, {u"detectorType"_s, 7}});
  const auto queue = [this](const QString& path, int stamp) {
    invoke(u"fileReadyAddTransferList"_s,
           QCborMap{{u"fileList"_s, QCborArray{QCborMap{{u"file_name"_s, path.section(u'/', -1)},
                                                        {u"sourcePath"_s, path},
                                                        {u"targetPath"_s, u"D:\\flash"_s},
                                                        {u"initDateTime"_s, stamp}}}}});
    invoke(u"syncFileTransferProgress"_s, QCborMap{{u"sourcePath"_s, path},
                                                   {u"targetPath"_s, u"D:\\flash"_s},
                                                   {u"currentSize"_s, u"1"_s},
                                                   {u"totalSize"_s, u"100"_s},
                                                   {u"initDateTime"_s, QString::number(stamp)}});
  };
  queue(u"/tmp/a.txt"_s, 1700000000);
  const FileFlashTransferNotifier::Entry first = notifier->currentTransferringFile();
  ASSERT_TRUE(first);
  invoke(u"fileTransferStateChange"_s, QCborMap{{u"eventId"_s, u"3"_s},
                                                {u"succeed"_s, u"false"_s},
                                                {u"failureReason"_s, u"not enough space on D:\\"_s}});
  EXPECT_EQ(first->transferState, FileTransferState::failed);
  EXPECT_EQ(first->failureReason, u"not enough space on D:\\"_s);

  queue(u"/tmp/b.txt"_s, 1700000001);
  const FileFlashTransferNotifier::Entry second = notifier->currentTransferringFile();
  ASSERT_TRUE(second);
  ASSERT_NE(second, first);
  invoke(u"fileTransferStateChange"_s, QCborMap{{u"eventId"_s, u"3"_s},
                                                {u"succeed"_s, u"true"_s},
                                                {u"failureReason"_s, u"stray"_s}});
  EXPECT_EQ(second->transferState, FileTransferState::transferred);
  EXPECT_TRUE(second->failureReason.isEmpty());
}

TEST_F(FlashWindowListenerTest, AConflictWithoutAWindowToAskInIsRefused) {
  EXPECT_EQ(invoke(u"sendFileTransferConflict"_s, QCborMap{{u"full_path"_s, u"/tmp/a.txt"_s}}), QCborValue(false));
}

}  // namespace
