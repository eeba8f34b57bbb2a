/*
 * Exercises the transfer engine over a real queue with a scripted core and a manual clock,
 * following a transfer from its start through polling, pausing and cancelling to its end. The
 * tests advance the clock to trigger polls and call the engine's event methods directly, as the
 * core's reports would. The engine passes a reported end to its side effects and does not move the
 * queue on by itself. Tests therefore either wire onTransferFinished to the queue or update the
 * queue by hand. The last part mounts a tiny disk to see what a failed download leaves behind.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <sys/mount.h>

#include <deque>
#include <functional>

#include "app_localizations.h"
#include "await_task.h"
#include "l10n.h"
#include "pexa_timer.h"
#include "queue_fixture.h"
#include "remote_file_service.h"
#include "transfer_engine.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Answers in the core's place and records what it was asked.
class ScriptedFileService final : public RemoteFileService {
 public:
  ScriptedFileService() : RemoteFileService({}) {}

  QStringList calls;
  // Used up one per start, front first, with acceptance once it is empty. It is separate from
  // `accept`, so a test can refuse a start without refusing pauses and cancels.
  std::deque<bool> startAnswers;
  // The answer to pauses, resumes, deletions and cancels. It stays in force until a test changes
  // it.
  bool accept = true;
  std::optional<RFileTransferringInfo> state;
  qint64 stateDelayMs = 0;
  // What the core does before its answer to a pause, resume or cancel is back.
  std::function<void()> beforeAnswer;

  qint64 pluginId() const override { return 7; }
  QCoro::Task<std::optional<RFileTransferringInfo>> getTransferState() override {
    calls << u"getTransferState"_s;
    // Lets the test advance the clock while a poll is under way. The state is read after the wait,
    // so the answer is the one valid at its end.
    if (stateDelayMs > 0) co_await vn::toolkit::sleepFor(stateDelayMs);
    const std::optional<RFileTransferringInfo> answer = state;
    co_return answer;
  }
  QCoro::Task<bool> updateLocalToRemote(QString src, QString dst) override { return start(u"up "_s + src + u" "_s + dst); }
  QCoro::Task<bool> downloadRemoteToLocal(QString src, QString dst) override {
    return start(u"down "_s + src + u" "_s + dst);
  }
  QCoro::Task<bool> pauseOneFile(QString src, QString) override { return answer(u"pauseOne "_s + src); }
  QCoro::Task<bool> resumeOneFile(QString src, QString) override { return answer(u"resumeOne "_s + src); }
  QCoro::Task<bool> deleteQueue(QString src) override { return answer(u"deleteQueue "_s + src); }
  QCoro::Task<bool> pauseQueue() override { return answer(u"pauseQueue"_s); }
  QCoro::Task<bool> resumeQueue() override { return answer(u"resumeQueue"_s); }
  QCoro::Task<bool> cancelAllQueue() override { return answer(u"cancelAllQueue"_s); }

 private:
  QCoro::Task<bool> start(QString call) {
    calls << call;
    bool accepted = true;
    if (!startAnswers.empty()) {
      accepted = startAnswers.front();
      startAnswers.pop_front();
    }
    co_return accepted;
  }
  QCoro::Task<bool> answer(QString call) {
    calls << call;
    // Runs after the call is recorded and before the answer goes back. An event fired here reaches
    // the engine while its own request is still pending.
    if (beforeAnswer) beforeAnswer();
    const bool accepted = accept;
    co_return accepted;
  }
};

// Each test gets a fresh queue and an engine working on it. `service`, `clock`, `log` and
// `reports` are the points where a test steers or observes them.
class TransferEngineTest : public vn::test::QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    queue = std::make_unique<TransferQueue>(recorders());
    // The queue's stored model is loaded for host H1 before the engine is built on it, so every
    // test starts from a loaded queue.
    vn::test::awaitTask(queue->getFileTransferModel(u"H1"_s));
    engine = std::make_shared<TransferEngine>(*queue, service);
  }
  void TearDown() override {
    // Ends the polling before the queue and the clock go away. One test has already disposed the
    // engine by then, so a second call has to be harmless.
    engine->dispose();
    QueueTest::TearDown();
  }
  // Starts a transfer to "/dst" and waits for the core's answer. The clock moves by one
  // millisecond first, so no two starts share the same moment.
  bool start(const FileTransferItem::Ptr& transfer) {
    clock->advance(1);
    return vn::test::awaitTask(engine->startTransfer(transfer->fileItem, false, u"/dst"_s, transfer));
  }

  std::shared_ptr<ScriptedFileService> service = std::make_shared<ScriptedFileService>();
  // Declared before the engine, which is built on a reference to it, so the engine member is
  // released first.
  std::unique_ptr<TransferQueue> queue;
  std::shared_ptr<TransferEngine> engine;
};

TEST_F(TransferEngineTest, PollingFeedsTheCurrentItemEverySecondAndStopsWhenNothingRuns) {
  const auto a = item(u"A"_s, FileTransferType::upload, 10'000);
  QStringList progress;
  TransferEngineSideEffects effects;
  effects.onTransferProgress = [&progress](const QString& name, const QString& source, const QString& target,
                                           qint64 current, qint64 total, FileTransferSourceType, const QString&) {
    progress << name + u" "_s + source + u" "_s + target + u" "_s + QString::number(current) + u"/"_s +
                    QString::number(total);
  };
  engine->setSideEffects(effects);
  EXPECT_TRUE(start(a));
  EXPECT_EQ(service->calls.first(), u"up /src/A /dst"_s);
  EXPECT_TRUE(engine->isPolling());
  service->state = RFileTransferringInfo{2500, 10'000};
  // One second is the polling interval, so each such step brings exactly one question to the core.
  clock->advance(1000);
  EXPECT_EQ(a->transferredSize, 2500);
  service->state = RFileTransferringInfo{5000, 10'000};
  clock->advance(1000);
  // The scripted state is 5000 of 10000 bytes, which makes a progress of 0.5.
  EXPECT_DOUBLE_EQ(a->progress, 0.5);
  EXPECT_EQ(progress.last(), u"A /src/A /dst 5000/10000"_s);
  EXPECT_EQ(log.matching(u"debug:[transfer_engine] [pollTransferStatus] transferState: "_s).size(), 2);
  // Ends the only item, so nothing is current any more. The running timer is not stopped by this;
  // the next poll notices it.
  queue->updateFileTransferringState(true, true, 3, 10'000);
  clock->advance(1000);
  EXPECT_FALSE(engine->isPolling());
  clock->advance(5000);
  // The polls after one, two and three seconds. The five further seconds add none, so the timer
  // has really stopped.
  EXPECT_EQ(service->calls.count(u"getTransferState"_s), 3);
}

TEST_F(TransferEngineTest, AnAnswerForAnItemNoLongerCurrentChangesNothing) {
  const auto a = item(u"A"_s);
  const auto b = item(u"B"_s);
  start(a);
  start(b);
  service->state = RFileTransferringInfo{400, 1000};
  service->stateDelayMs = 1500;
  clock->advance(1000);  // the poll begins with A current
  // A ends while its poll is still waiting, and B becomes current in its place.
  queue->updateFileTransferringState(true, true, 3, 1000);
  // The first poll began at 1000 ms and answers at 2500 ms. A poll begun for B at 2000 ms could
  // answer at 3500 ms at the earliest, so 400 bytes on B would have to come from A's answer.
  clock->advance(1500);
  EXPECT_EQ(b->transferredSize, 0);
  EXPECT_EQ(a->transferredSize, 0);
}

// A start the core refuses must not stay current, or the next file's end would be taken as its.
TEST_F(TransferEngineTest, ARefusedStartEndsItsItemFailedAndTheNextTakesOver) {
  const auto a = item(u"A"_s);
  const auto b = item(u"B"_s);
  start(a);
  start(b);
  service->startAnswers = {false};
  const auto c = item(u"C"_s);
  EXPECT_FALSE(start(c));
  EXPECT_EQ(c->transferState, FileTransferState::failed);
  // A was moving when C was refused and has to stay current. C ends failed without disturbing A or
  // the waiting B.
  EXPECT_EQ(queue->currentTransferItem(), a);

  queue->updateFileTransferringState(true, true, 5, 0);  // A done, B current
  service->startAnswers = {false};
  // Nothing is current after this, so D is the first in line when it starts. This is the case
  // where a refused item could be left as current.
  queue->cancelAllFileTransfer();
  // Drops the reports of C's failure and of the cancelling, so the single report counted below is
  // D's.
  reports.clear();
  const auto d = item(u"D"_s);
  EXPECT_FALSE(start(d));
  EXPECT_EQ(d->transferState, FileTransferState::failed);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].state, FileTransferState::failed);
  EXPECT_EQ(queue->currentTransferItem(), nullptr);
}

TEST_F(TransferEngineTest, WithoutAConnectorEveryAnswerIsFalse) {
  // An empty provider means the service has no connector to reach the core through.
  auto none = std::make_shared<RemoteFileService>(RemoteFileService::ConnectorProvider());
  auto bare = std::make_shared<TransferEngine>(*queue, none);
  const auto a = item(u"A"_s);
  EXPECT_FALSE(vn::test::awaitTask(bare->startTransfer(a->fileItem, true, u"/dst"_s, a)));
  // A failed start still leaves the item in the queue, marked failed, rather than removing it.
  EXPECT_TRUE(queue->items().contains(a));
  EXPECT_EQ(a->transferState, FileTransferState::failed);
  EXPECT_FALSE(vn::test::awaitTask(bare->pauseAll()));
  EXPECT_FALSE(vn::test::awaitTask(bare->cancelOne(a)));
  EXPECT_EQ(none->pluginId(), 0);
  EXPECT_FALSE(none->getPropertyData(0).has_value());
  // This second engine is unknown to TearDown(), so the test disposes it itself.
  bare->dispose();
}

TEST_F(TransferEngineTest, CancelAllCleansUpTheTransferringAndWaitingOnly) {
  const auto a = item(u"A"_s);
  const auto b = item(u"B"_s);
  const auto c = item(u"C"_s);
  start(a);
  start(b);
  start(c);
  // C was still waiting behind A, so this takes it out of the running before the cancel.
  EXPECT_TRUE(vn::test::awaitTask(engine->pauseOne(c)));
  QStringList cleaned;
  // The clean-up is passed in by the caller and awaited for each item that needs it.
  const bool done = vn::test::awaitTask(engine->cancelAll([&cleaned](FileTransferItem::Ptr item) -> QCoro::Task<> {
    cleaned << item->getFileName();
    co_return;
  }));
  EXPECT_TRUE(done);
  for (const auto& entry : {a, b, c}) EXPECT_EQ(entry->transferState, FileTransferState::canceled);
  // A was transferring and B waiting, so both are cleaned up. The paused C is cancelled as well,
  // but gets no clean-up call.
  EXPECT_EQ(cleaned, (QStringList{u"A"_s, u"B"_s}));
  // The core gets one request for the whole queue, not one per file.
  EXPECT_EQ(service->calls.count(u"cancelAllQueue"_s), 1);
}

TEST_F(TransferEngineTest, ARefusalOfTheCoreLeavesTheQueueAsItWas) {
  const auto a = item(u"A"_s);
  start(a);
  service->accept = false;
  EXPECT_FALSE(vn::test::awaitTask(engine->pauseOne(a)));
  // The item changes only after the core has agreed, so a refused pause leaves it transferring.
  EXPECT_EQ(a->transferState, FileTransferState::transferring);
  int canceled = 0;
  TransferEngineSideEffects effects;
  effects.onItemCanceled = [&canceled](const FileTransferItem::Ptr&) { ++canceled; };
  engine->setSideEffects(effects);
  EXPECT_FALSE(vn::test::awaitTask(engine->cancelOne(a)));
  // The cancel effect is tied to the core's consent too. It fires once the same request is
  // repeated and accepted below.
  EXPECT_EQ(canceled, 0);
  service->accept = true;
  EXPECT_TRUE(vn::test::awaitTask(engine->cancelOne(a)));
  EXPECT_EQ(canceled, 1);
  // Cancelling one file goes to the core as deleteQueue with the source path.
  EXPECT_EQ(service->calls.last(), u"deleteQueue /src/A"_s);
}

TEST_F(TransferEngineTest, PauseAllLeavesTheTimerAndTheNextPollStopsIt) {
  const auto a = item(u"A"_s);
  start(a);
  // Starts as true, so finding it false after the pause proves that the effect was called.
  bool resumed = true;
  TransferEngineSideEffects effects;
  effects.onQueuePausedOrResumed = [&resumed](bool isResume) { resumed = isResume; };
  engine->setSideEffects(effects);
  // Places the pause in the middle of a polling interval, 700 ms before the next tick.
  clock->advance(300);
  EXPECT_TRUE(vn::test::awaitTask(engine->pauseAll()));
  EXPECT_FALSE(resumed);
  EXPECT_EQ(engine->statusTimer().tick(), 0);
  // The effect set here only notes the value, so the test pauses the queue itself, which the
  // session's effect would otherwise do.
  queue->pauseAllFileTransfer();
  // 300 + 700 reaches the original tick at 1000 ms. Had the pause restarted the timer, that tick
  // would come at 1300 ms and polling would still be on here.
  clock->advance(700);  // the tick of the running timer, not postponed
  EXPECT_FALSE(engine->isPolling());
  EXPECT_TRUE(vn::test::awaitTask(engine->resumeAll()));
  EXPECT_TRUE(resumed);
  EXPECT_TRUE(engine->isPolling());
}

// The core may start a resumed file and report its end before its answer to the resume is back.
// That end is the resumed file's, not lost on a queue that has no current item yet, and the ends
// after it stay with their own files. A refused resume's end is handed on all the same.
TEST_F(TransferEngineTest, AnEndReportedBeforeTheResumesAnswerIsTheResumedFiles) {
  TransferEngineSideEffects effects;
  // Plays the session's part: the end handed out by the engine is what moves the queue on to its
  // next item.
  effects.onTransferFinished = [this](const QString&, qint64 size, int eventId, bool isUpload, bool isSucceed, bool) {
    queue->updateFileTransferringState(isSucceed, isUpload, eventId, size);
  };
  // Called after the core's answer to a pause or resume, so the queue still counts as paused while
  // beforeAnswer runs.
  effects.onQueuePausedOrResumed = [this](bool isResume) {
    if (isResume) {
      queue->resumeAllFileTransfer();
    } else {
      queue->pauseAllFileTransfer();
    }
  };
  engine->setSideEffects(effects);
  const auto endOf = [this](const FileTransferItem::Ptr& transfer) {
    // Returns a function instead of reporting at once, so the same end can be fired from inside an
    // answer or called directly later.
    return [this, transfer] {
      engine->onFileTransfered(transfer->srcPath.value_or(QString()), 1000, 3, true, true, false);
    };
  };
  const auto doneNames = [this] {
    QStringList names;
    for (const Report& report : reports) {
      // Keeps successful ends only, in the order they were reported. A lost end, a doubled one or
      // one credited to the wrong file would all change this list.
      if (report.state == FileTransferState::transferred) names << report.item->getFileName();
    }
    return names;
  };

  // The whole queue: A and B paused, A restarted and ended at once.
  const auto a = item(u"A"_s);
  const auto b = item(u"B"_s);
  start(a);
  start(b);
  ASSERT_TRUE(vn::test::awaitTask(engine->pauseAll()));
  // Makes sure the difficult state is there: the end of A will arrive while the queue has no
  // current item.
  ASSERT_EQ(queue->currentTransferItem(), nullptr);
  service->beforeAnswer = endOf(a);
  EXPECT_TRUE(vn::test::awaitTask(engine->resumeAll()));
  // Has to be cleared before the next request, or the pause of C further down would report the end
  // of A again.
  service->beforeAnswer = nullptr;
  EXPECT_EQ(stateOf(a), FileTransferState::transferred);
  // A's early end was counted for A, and the queue then moved on, so B is current rather than
  // finished.
  EXPECT_EQ(queue->currentTransferItem(), b);
  EXPECT_EQ(stateOf(b), FileTransferState::transferring);
  // B's end arrives in the ordinary way, outside any request, and must not be mistaken for a
  // repeat of A's.
  endOf(b)();
  EXPECT_EQ(doneNames(), (QStringList{u"A"_s, u"B"_s}));
  EXPECT_EQ(queue->currentTransferItem(), nullptr);

  // One file, paused on its own with nothing else to move.
  reports.clear();
  const auto c = item(u"C"_s);
  start(c);
  ASSERT_TRUE(vn::test::awaitTask(engine->pauseOne(c)));
  ASSERT_EQ(queue->currentTransferItem(), nullptr);
  service->beforeAnswer = endOf(c);
  // The same early end through the single file path. No other item is waiting, so the queue is
  // empty of work afterwards.
  EXPECT_TRUE(vn::test::awaitTask(engine->resumeOne(c)));
  service->beforeAnswer = nullptr;
  EXPECT_EQ(stateOf(c), FileTransferState::transferred);
  EXPECT_EQ(queue->currentTransferItem(), nullptr);
  EXPECT_EQ(doneNames(), QStringList{u"C"_s});

  // Refused while the moving file ended: its end still counts, once the refusal is in.
  reports.clear();
  const auto d = item(u"D"_s);
  const auto e = item(u"E"_s);
  start(d);
  start(e);
  // E was waiting behind D, so pausing it leaves D moving.
  ASSERT_TRUE(vn::test::awaitTask(engine->pauseOne(e)));
  service->accept = false;
  // D ends while the resume of E is pending and about to be refused. An end held back for the
  // answer must be let go on refusal too.
  service->beforeAnswer = endOf(d);
  EXPECT_FALSE(vn::test::awaitTask(engine->resumeOne(e)));
  EXPECT_EQ(doneNames(), QStringList{u"D"_s});
  EXPECT_EQ(stateOf(e), FileTransferState::paused);
  // D is finished and E stays paused, so nothing is left to take over.
  EXPECT_EQ(queue->currentTransferItem(), nullptr);
}

TEST_F(TransferEngineTest, FileEventsReachTheSessionAndRestartPolling) {
  QStringList finished;
  TransferEngineSideEffects effects;
  effects.onTransferFinished = [&finished](const QString& path, qint64 size, int eventId, bool, bool ok, bool) {
    finished << path + u" "_s + QString::number(size) + u" "_s + QString::number(eventId) + (ok ? u" ok"_s : u" no"_s);
  };
  effects.onRemoteCreated = [&finished](const QString& path, bool ok) { finished << u"created "_s + path + (ok ? u" ok"_s : u""_s); };
  engine->setSideEffects(effects);
  // An event with an empty path names no file and does not start the polling.
  engine->onFileTransfering(QString(), 0, true);
  EXPECT_FALSE(engine->isPolling());
  engine->onFileTransfering(u"/src/A"_s, 0, true);
  EXPECT_TRUE(engine->isPolling());
  engine->dispose();
  // Events arriving after dispose() still reach the side effects, and both of them are found in
  // the list below.
  engine->onFileTransfered(u"/src/A"_s, 12, 3, true, true, false);
  engine->onCreateRemoteFile(u"/r/new"_s, true);
  EXPECT_EQ(finished, (QStringList{u"/src/A 12 3 ok"_s, u"created /r/new ok"_s}));
  // Polling is on again although dispose() came before the events, so TearDown() has a running
  // timer to stop.
  EXPECT_TRUE(engine->isPolling());
  EXPECT_TRUE(log.contains(u"info:[transfer_engine] [onFileTransfered] filePath: /src/A, fileSize: 12, eventId: 3, "
                           "isUpload: true, isSucceed: true, isLongPath: false"_s));
  EXPECT_TRUE(log.contains(u"debug:[transfer_engine] [onFileTransfering] filePath: /src/A, eventId: 0, bUpload: true"_s));
}

// A small disk of its own mounted at `path` (tmpfs; needs the right to mount), gone with it.
class SmallDisk {
 public:
  // The path is turned into the bytes the file system uses, as the system call takes no QString.
  // The directory has to exist before it can be a mount point. A size of "256k" becomes the option
  // "size=256k".
  SmallDisk(const QString& path, const char* size) : _path(QFile::encodeName(path)) {
    QDir().mkpath(path);
    const QByteArray options = QByteArray("size=") + size;
    // Mounting normally needs elevated rights. A failure is only remembered, and the caller
    // decides what to do without the disk.
    _mounted = ::mount("tmpfs", _path.constData(), "tmpfs", 0, options.constData()) == 0;
  }
  ~SmallDisk() {
    // A detaching unmount succeeds even while a file on the disk is still open. It is skipped when
    // nothing was mounted, so no other mount is touched.
    if (_mounted) ::umount2(_path.constData(), MNT_DETACH);
  }
  bool mounted() const { return _mounted; }

 private:
  QByteArray _path;
  bool _mounted = false;
};

// A download that failed on a disk of this PC too full for it names the disk and loses its part
// file, which no resume could finish there; one that failed with room to spare keeps its part for
// a resume and names no reason; an upload's end names none either (the host's disk is the core's).
TEST_F(TransferEngineTest, AFailedDownloadOnAFullDiskNamesTheDiskAndDropsItsPartFile) {
  QTemporaryDir dir;
  const QString small = dir.filePath(u"small"_s);
  // Declared after the temporary directory, so it is unmounted before that directory is removed.
  SmallDisk disk(small, "256k");
  if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small disk here";
  // Puts a part file of `partSize` bytes on the small disk and starts the download it belongs to.
  // The file is closed when the lambda returns, so its bytes are on the disk before any end is
  // reported.
  const auto download = [&](const QString& name, qint64 size, qint64 partSize) {
    const auto transfer = item(name, FileTransferType::download, size);
    transfer->dstPath = small;
    QFile part(QDir(small).filePath(name + u".###"_s));
    EXPECT_TRUE(part.open(QIODevice::WriteOnly));
    part.write(QByteArray(partSize, 'p'));
    start(transfer);
    return transfer;
  };

  // The part takes 16 of the 256 KiB and 48 KiB are still to come, which fit easily. The failure
  // must therefore have had another cause than space.
  const auto roomy = download(u"roomy.bin"_s, 64 * 1024, 16 * 1024);
  // The end is reported to the engine while the item is still current. No effects are set here, so
  // the queue is told separately in the next line.
  engine->onFileTransfered(u"/src/roomy.bin"_s, 64 * 1024, 3, false, false, false);
  queue->updateFileTransferringState(false, false, 3, 64 * 1024);
  EXPECT_EQ(roomy->transferState, FileTransferState::failed);
  EXPECT_TRUE(roomy->failureReason.isEmpty());
  EXPECT_TRUE(QFile::exists(QDir(small).filePath(u"roomy.bin.###"_s))) << "a resume can use it";

  // Of 4 MiB only 128 KiB have arrived, and with the 16 KiB of the first part just 112 KiB of the
  // disk are left for the rest.
  const auto big = download(u"big.bin"_s, 4 * 1024 * 1024, 128 * 1024);
  engine->onFileTransfered(u"/src/big.bin"_s, 4 * 1024 * 1024, 3, false, false, false);
  queue->updateFileTransferringState(false, false, 3, 4 * 1024 * 1024);
  EXPECT_EQ(big->transferState, FileTransferState::failed);
  // The reason names the folder the download went to, so the user can see which disk is full.
  EXPECT_EQ(big->failureReason, l10n().notEnoughSpaceOn(small));
  EXPECT_FALSE(QFile::exists(QDir(small).filePath(u"big.bin.###"_s)));
  EXPECT_EQ(log.matching(u"[transfer_engine] [noteFailedDownload] not enough space on "_s + small +
                         u", part file removed"_s).size(),
            1);

  // Same size and same full target as the failed download, with only the direction changed. The
  // empty reason thus shows that the space check is left out for uploads.
  const auto up = item(u"up.bin"_s, FileTransferType::upload, 4 * 1024 * 1024);
  up->dstPath = small;
  start(up);
  engine->onFileTransfered(u"/src/up.bin"_s, 4 * 1024 * 1024, 3, true, false, false);
  EXPECT_TRUE(up->failureReason.isEmpty());
}

}  // namespace
