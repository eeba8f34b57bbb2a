#include "await_task.h"
#include "queue_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::QueueTest;

class TransferQueueTest : public QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    queue = std::make_unique<TransferQueue>(recorders());
    vn::test::awaitTask(queue->getFileTransferModel(u"H1"_s));
  }
  // Each added a second after the one before, so the list order is the order of adding.
  void add(const QList<FileTransferItem::Ptr>& items) {
    for (const auto& entry : items) {
      clock->advance(1000);
      queue->addTransferFile(7, {entry});
    }
  }
  std::unique_ptr<TransferQueue> queue;
};

TEST_F(TransferQueueTest, AnEndOfTheCurrentFileHandsOverToTheNextAndWritesOnce) {
  const auto a = item(u"A"_s);
  const auto b = item(u"B"_s);
  int changed = 0;
  QObject::connect(queue.get(), &TransferQueue::changed, [&changed] { ++changed; });
  add({a, b});
  EXPECT_EQ(queue->currentTransferItem(), a);
  EXPECT_EQ(stateOf(b), FileTransferState::waiting);
  queue->updateFileTransferringState(true, true, 3, 1234);
  EXPECT_EQ(stateOf(a), FileTransferState::transferred);
  EXPECT_EQ(a->fileSize(), 1234);
  EXPECT_EQ(queue->currentTransferItem(), b);
  EXPECT_EQ(stateOf(b), FileTransferState::transferring);
  EXPECT_EQ(writes, QStringList{u"H1"_s});
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].item, a);
  EXPECT_EQ(reports[0].state, FileTransferState::transferred);
  EXPECT_TRUE(log.contains(u"debug:[transfer_queue][currentFileTransferred] currentFileTransferred, fileName: B"_s));
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(queue->items().first(), b);  // transferring sorts first
}

// Each row: the event and what becomes of A (current upload), B (waiting download), C (waiting
// upload), and which item is current afterwards.
struct EventRow {
  const char* name;
  bool isSucceed;
  bool isUpload;
  int eventId;
  std::optional<FileTransferState> a, b, c;
  int current;  // 0 none, 1 A, 2 B, 3 C
  int reports;
  int writes;
};

TEST_F(TransferQueueTest, CoreEventsByTheirId) {
  using S = FileTransferState;
  const QList<EventRow> rows = {
      {"1 cancels the current", false, true, 1, S::canceled, S::transferring, S::waiting, 2, 1, 0},
      {"2 cancels all", false, true, 2, S::canceled, S::canceled, S::canceled, 0, 3, 0},
      {"3 without success fails", false, true, 3, S::failed, S::transferring, S::waiting, 2, 1, 0},
      {"4 transfers all", true, true, 4, S::transferred, S::transferred, S::transferred, 0, 3, 3},
      {"5 transfers the current", true, true, 5, S::transferred, S::transferring, S::waiting, 2, 1, 1},
      {"7 upload cancels uploads only", false, true, 7, S::canceled, S::transferring, S::canceled, 2, 2, 0},
      {"7 download keeps the upload current", false, false, 7, S::transferring, S::canceled, S::waiting, 1, 1, 0},
      {"6 changes nothing", true, true, 6, S::transferring, S::waiting, S::waiting, 1, 0, 0},
      {"0 changes nothing", true, true, 0, S::transferring, S::waiting, S::waiting, 1, 0, 0},
  };
  for (const EventRow& row : rows) {
    SCOPED_TRACE(row.name);
    queue = std::make_unique<TransferQueue>(recorders());
    vn::test::awaitTask(queue->getFileTransferModel(u"H1"_s));
    reports.clear();
    writes.clear();
    const auto a = item(u"A"_s);
    const auto b = item(u"B"_s, FileTransferType::download);
    const auto c = item(u"C"_s);
    add({a, b, c});
    queue->updateFileTransferringState(row.isSucceed, row.isUpload, row.eventId, 10);
    EXPECT_EQ(stateOf(a), row.a);
    EXPECT_EQ(stateOf(b), row.b);
    EXPECT_EQ(stateOf(c), row.c);
    const QList<FileTransferItem::Ptr> byIndex = {nullptr, a, b, c};
    EXPECT_EQ(queue->currentTransferItem(), byIndex[row.current]);
    EXPECT_EQ(reports.size(), row.reports);
    EXPECT_EQ(writes.size(), row.writes);
  }
  EXPECT_TRUE(log.contains(u"debug:[transfer_queue][cancelAllFileTransfer] cancelAllFileTransfer"_s));
  EXPECT_TRUE(log.contains(u"debug:[transfer_queue][cancelAllUploadFileTransfer] cancelAllUploadFileTransfer"_s));
  EXPECT_TRUE(log.contains(u"debug:[transfer_queue][allFileTransferred] allFileTransferred"_s));
}

TEST_F(TransferQueueTest, AnEndWithNoCurrentItemOnlyMakesTheNextCurrent) {
  const auto a = item(u"A"_s);
  add({a});
  queue->pauseAllFileTransfer();
  queue->updateFileTransferringState(true, true, 3, 10);
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_TRUE(writes.isEmpty());
  EXPECT_EQ(stateOf(a), FileTransferState::paused);
  EXPECT_EQ(queue->currentTransferItem(), nullptr);
}

TEST_F(TransferQueueTest, PauseAndResumeOfOneItem) {
  const auto a = item(u"A"_s);
  const auto b = item(u"B"_s);
  add({a, b});
  queue->pauseFileTransfer(a);
  EXPECT_EQ(stateOf(a), FileTransferState::paused);
  EXPECT_EQ(queue->currentTransferItem(), b);
  EXPECT_EQ(stateOf(b), FileTransferState::transferring);
  queue->resumeFileTransfer(a);
  EXPECT_EQ(stateOf(a), FileTransferState::waiting);
  EXPECT_TRUE(queue->canPauseAll());
  EXPECT_FALSE(queue->canResumeAll());
  queue->pauseAllFileTransfer();
  EXPECT_EQ(queue->currentTransferItem(), nullptr);
  queue->resumeAllFileTransfer();
  EXPECT_EQ(queue->currentTransferItem(), b);  // the first paused in list order
  EXPECT_EQ(stateOf(a), FileTransferState::waiting);
}

TEST_F(TransferQueueTest, CancelOfOneItemLeavesTheTransferringOneToTheCore) {
  const auto a = item(u"A"_s);
  const auto b = item(u"B"_s);
  add({a, b});
  queue->cancelFileTransfer(a);
  EXPECT_EQ(stateOf(a), FileTransferState::transferring);
  queue->cancelFileTransfer(b);
  EXPECT_EQ(stateOf(b), FileTransferState::canceled);
  EXPECT_TRUE(log.contains(u"debug:[transfer_queue] [cancelFileTransfer] fileName:A"_s));
}

TEST_F(TransferQueueTest, ASampleCountsOnlyForTheCurrentItem) {
  const auto a = item(u"A"_s);
  const auto b = item(u"B"_s);
  add({a, b});
  queue->updateFileTransferringInfo(500, b, 1000);
  EXPECT_EQ(b->transferredSize, 0);
  queue->updateFileTransferringInfo(500, a, 1000);
  EXPECT_EQ(a->transferredSize, 500);
  EXPECT_DOUBLE_EQ(a->progress, 0.5);
}

TEST_F(TransferQueueTest, WhatTheStatusBarShowsAndLookUps) {
  EXPECT_EQ(queue->showTransferItem(), nullptr);
  const auto a = item(u"A"_s);
  const auto b = item(u"B"_s);
  add({a, b});
  EXPECT_EQ(queue->showTransferItem(), a);
  queue->updateFileTransferringState(true, true, 4, 0);
  EXPECT_EQ(queue->currentTransferItem(), nullptr);
  EXPECT_NE(queue->showTransferItem(), nullptr);  // the last one that was current
  EXPECT_EQ(queue->getTransferItemById(u""_s).size(), 2);
  EXPECT_EQ(queue->getTransferItemById(u"B"_s), (QList<FileTransferItem::Ptr>{b}));
  EXPECT_TRUE(queue->getTransferItemById(u"nope"_s).isEmpty());
  const auto c = item(u"C"_s);
  add({c});
  EXPECT_EQ(queue->hasSameFileTransferring(u"/dst"_s, u"/src/C"_s), c);
  EXPECT_EQ(queue->hasSameFileTransferring(u"/dst"_s, u"/src/A"_s), nullptr);
}

TEST_F(TransferQueueTest, OnlyWaitingItemsShowNothingWithoutALastShownOne) {
  queue->clearTransferInfo();
  const auto a = item(u"A"_s);
  a->setTransferState(FileTransferState::waiting);
  // A fresh queue holding only a waiting record.
  stored.uploadList = {a};
  TransferQueue fresh(recorders());
  vn::test::awaitTask(fresh.getFileTransferModel(u"H2"_s));
  EXPECT_EQ(fresh.showTransferItem(), nullptr);
}

// Items added while the store is read stay, after the loaded records, each once.
TEST_F(TransferQueueTest, ItemsAddedWhileTheRecordsLoadStay) {
  const auto old = item(u"old"_s);
  old->setTransferState(FileTransferState::transferred);
  stored.uploadList = {old};
  TransferQueueServices services = recorders();
  services.readRecord = [this](QString) -> QCoro::Task<FileTransferModel> {
    co_await vn::toolkit::sleepFor(500);
    FileTransferModel loaded = stored;
    co_return loaded;
  };
  TransferQueue slow(services);
  QCoro::Task<FileTransferModel> loading = slow.getFileTransferModel(u"H3"_s);
  const auto running = item(u"running"_s);
  slow.addTransferFile(7, {running});
  clock->advance(500);
  const FileTransferModel model = vn::test::awaitTask(std::move(loading));
  EXPECT_EQ(model.uploadList.size(), 2);
  EXPECT_EQ(slow.items().size(), 2);
  EXPECT_EQ(slow.currentTransferItem(), running);
  EXPECT_EQ(slow.items().first(), running);
  EXPECT_EQ(slow.items().count(running), 1);
}

TEST_F(TransferQueueTest, RecordsAreReadOncePerAttachAndAgainAfterAClear) {
  EXPECT_EQ(reads, QStringList{u"H1"_s});
  vn::test::awaitTask(queue->getFileTransferModel(u"H1"_s));
  EXPECT_EQ(reads.size(), 1);
  queue->clearTransferInfo();
  vn::test::awaitTask(queue->getFileTransferModel(u"H1"_s));
  EXPECT_EQ(reads.size(), 2);
  vn::test::awaitTask(queue->getFileTransferModel(u"H9"_s));
  EXPECT_EQ(reads.last(), u"H9"_s);
}

TEST_F(TransferQueueTest, AFailedLoadLeavesTheListToWhatIsAdded) {
  TransferQueueServices services = recorders();
  services.readRecord = [](QString) -> QCoro::Task<FileTransferModel> {
    throw std::runtime_error("no main window");
    co_return FileTransferModel();
  };
  TransferQueue failing(services);
  const FileTransferModel model = vn::test::awaitTask(failing.getFileTransferModel(u"H4"_s));
  EXPECT_TRUE(model.uploadList.isEmpty());
  EXPECT_TRUE(log.contains(u"error:[transfer_queue] [_fileTransferredInfoListFromStore] error: no main window"_s));
}

TEST_F(TransferQueueTest, DeletingARecordWritesTheRest) {
  const auto a = item(u"A"_s);
  const auto b = item(u"B"_s, FileTransferType::download);
  add({a, b});
  queue->deleteFileTransferRecord(b);
  EXPECT_EQ(queue->items(), (QList<FileTransferItem::Ptr>{a}));
  EXPECT_TRUE(lastWritten.downloadList.isEmpty());
  EXPECT_EQ(lastWritten.uploadList.size(), 1);
}

TEST_F(TransferQueueTest, AFailedStartEndsItsItemWhereItStands) {
  const auto a = item(u"A"_s);
  const auto b = item(u"B"_s);
  const auto c = item(u"C"_s);
  add({a, b, c});
  queue->failTransferItem(c);
  EXPECT_EQ(stateOf(c), FileTransferState::failed);
  EXPECT_EQ(queue->currentTransferItem(), a);
  queue->failTransferItem(a);
  EXPECT_EQ(stateOf(a), FileTransferState::failed);
  EXPECT_EQ(queue->currentTransferItem(), b);
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports[1].state, FileTransferState::failed);
}

}  // namespace
