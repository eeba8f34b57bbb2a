/*
 * Drives one FileFlashTransferNotifier through its public calls and checks what it keeps: the list
 * of dropped files, the queue of accepted ones, the current file, the window style and the
 * detector type. The main window is replaced by lambdas that write each request as a line of text
 * into `sent` or `tracked`, so most checks on outgoing calls compare strings. A file moves from a
 * drop, through the main window's acceptance, into the queue, where numbered state updates end or
 * advance it. Time stands still until a test advances the manual clock.
 */
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "file_flash_transfer_notifier.h"
#include "manual_time_source.h"
#include "qstring_print.h"
#include "await_task.h"
#include "vn_host.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using Style = FileFlashTransferWindowStyle;
using Type = FileFlashTransferDetectorType;
using State = FileTransferState;

// Built from the same nested map shape the host list uses, so the online flag sits one level down,
// under state.state.
std::shared_ptr<VNHost> host(const QString& remoteId, bool online = true) {
  return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, remoteId}, {u"state"_s, QCborMap{{u"state"_s, online}}}});
}

// The main window's acceptance of one file. The name is the part after the last slash, so "/tmp/a"
// gives "a". Source and stamp together identify the entry later, so a test must repeat the same
// stamp to reach it.
QVariantMap accepted(const QString& source, const QString& stamp) {
  return {{u"file_name"_s, source.section(u'/', -1)},
          {u"sourcePath"_s, source},
          {u"targetPath"_s, u"D:\\flash"_s},
          {u"initDateTime"_s, stamp}};
}

class FlashNotifierTest : public ::testing::Test {
 protected:
  // The lambdas capture the fixture and write into its lists, so they are valid only as long as
  // the fixture lives.
  FlashNotifierTest() {
    FileFlashTransferNotifier::MainWindowPort port;
    port.setWindowType = [this](const QString& type, double dpi) {
      sent << u"setFileFlashTransferType "_s + type + u" "_s + QString::number(dpi);
    };
    port.tryCloseRemoteFileWindow = [this] { sent << u"tryCloseRemoteFileWindow"_s; };
    port.cancelFileTransfer = [this](const QString& remoteId, const QString& path, const QString& target) {
      sent << u"cancelFileTransfer "_s + remoteId + u" "_s + path + u" "_s + target;
    };
    port.sendFileFlashTransfer = [this](const QList<FileFlashTransferModel>& files) {
      QStringList paths;
      for (const FileFlashTransferModel& file : files) paths << file.filePath;
      sent << u"sendFileFlashTransfer "_s + paths.join(u',');
    };
    port.track = [this](const QString& action, const QString& value) { tracked << action + u" "_s + value; };
    notifier = std::make_unique<FileFlashTransferNotifier>(port);
  }

  // The file is closed when `out` goes out of scope at the return, so its content is on disk
  // before a drop reads the size.
  QString file(const QString& name, const QByteArray& content = "data") {
    const QString path = dir.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
    return path;
  }
  // Adding is a coroutine; waiting for it here lets the checks that follow see the finished list.
  void drop(const QStringList& paths) { vn::test::awaitTask(notifier->addToWaitTransferFiles(paths)); }
  // An expanded window of a connected flash host whose session took `sources` into its queue,
  // the first one moving.
  void queue(const QStringList& sources) {
    // The float style has to be left first: a connection report to a float strip with an empty
    // queue asks at once to close the window, which would add a line to `sent`.
    if (notifier->windowStyle() == Style::float_) notifier->setWindowStyle(Style::transfer);
    notifier->setHost(host(u"111"_s));
    notifier->setIsConnected(true);
    QList<QVariantMap> list;
    // The sources share the stamp "100", so within one queue only the path tells entries apart.
    for (const QString& source : sources) list << accepted(source, u"100"_s);
    notifier->fileAlreadyAddToTransferFiles(list);
  }
  // Copies the states in queue order, so a test can compare the whole queue at once and also catch
  // a missing or extra entry.
  QList<State> states() const {
    QList<State> result;
    for (const auto& entry : notifier->transferFiles()) result << entry->transferState;
    return result;
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Must come after `clock`, which it installs, and is in force before the constructor body builds
  // the notifier, so the idle timer runs on manual time.
  vn::toolkit::ScopedTimeSource scoped{clock};
  QTemporaryDir dir;
  QStringList sent;
  QStringList tracked;
  // Declared last and so destroyed first, while the lists its callbacks write to still exist.
  std::unique_ptr<FileFlashTransferNotifier> notifier;
};

TEST_F(FlashNotifierTest, ADropIsAddedOnceUntilAcceptedAndReadsItsSize) {
  const QString path = file(u"a.txt"_s, "12345");
  // The path is repeated both within one call and across two calls; either way it leaves a single
  // entry.
  drop({path, path});
  drop({path});
  ASSERT_EQ(notifier->waitAddToTransferFiles().size(), 1);
  const auto& entry = notifier->waitAddToTransferFiles().first();
  EXPECT_EQ(entry->file.fileName, u"a.txt"_s);
  EXPECT_EQ(entry->file.fileSize, 5);
  EXPECT_EQ(entry->transferState, State::waiting);

  // Once marked as added, the entry no longer blocks its path: the same file dropped again makes a
  // second entry beside the first.
  notifier->markWaitingAsAdded();
  drop({path});
  EXPECT_EQ(notifier->waitAddToTransferFiles().size(), 2);
}

TEST_F(FlashNotifierTest, AnUnreadableDropCountsSizeZeroAndIsStillAdded) {
  // The path is never created, so there is no size to read; the drop is still listed, with size 0.
  drop({dir.filePath(u"gone.bin"_s)});
  ASSERT_EQ(notifier->waitAddToTransferFiles().size(), 1);
  EXPECT_EQ(notifier->waitAddToTransferFiles().first()->file.fileSize, 0);
}

TEST_F(FlashNotifierTest, AcceptedFilesMoveToTheQueueAndTheFirstBecomesCurrent) {
  const QString a = file(u"a.txt"_s);
  const QString b = file(u"b.txt"_s);
  notifier->setWindowStyle(Style::transfer);
  notifier->setHost(host(u"111"_s));
  drop({a, b});
  // Both sources match dropped files, so the waiting list empties. Two queued files also turn the
  // transfer style into multiTransfer.
  notifier->fileAlreadyAddToTransferFiles({accepted(a, u"100"_s), accepted(b, u"100"_s)});
  EXPECT_TRUE(notifier->waitAddToTransferFiles().isEmpty());
  EXPECT_EQ(states(), (QList<State>{State::transferring, State::waiting}));
  ASSERT_TRUE(notifier->currentTransferringFile());
  EXPECT_EQ(notifier->currentTransferringFile()->file.filePath, a);
  EXPECT_EQ(notifier->windowStyle(), Style::multiTransfer);
  EXPECT_TRUE(notifier->canShowMinimize());
  EXPECT_EQ(sent.last(), u"setFileFlashTransferType multiTransfer 1"_s);
}

TEST_F(FlashNotifierTest, ProgressFindsTheEntryBySourceAndStampOrClearsTheCurrentFile) {
  queue({u"/tmp/a"_s, u"/tmp/b"_s});
  // 50 of 200 bytes gives 25%. The report names b while a was the moving one, so the current file
  // follows the report and not the queue order.
  notifier->updateFileTransferProgress(50, u"/tmp/b"_s, 200, u"100"_s, u"D:\\flash\\b"_s);
  ASSERT_TRUE(notifier->currentTransferringFile());
  EXPECT_EQ(notifier->currentTransferringFile()->file.filePath, u"/tmp/b"_s);
  EXPECT_EQ(notifier->currentTransferringFile()->progressPercentage(), u"25%"_s);
  // The path is known but the stamp "999" is not, so no entry matches. That clears the current
  // file and leaves both entries queued.
  notifier->updateFileTransferProgress(50, u"/tmp/b"_s, 200, u"999"_s, QString());
  EXPECT_FALSE(notifier->currentTransferringFile());
  EXPECT_EQ(notifier->transferFiles().size(), 2);
}

TEST_F(FlashNotifierTest, EndOfAllMarksMovingEntriesByTheConnection) {
  struct Case {
    bool connected;
    State expected;
    QString value;
  };
  for (const Case& c : {Case{true, State::transferred, u"传输成功"_s}, Case{false, State::failed, u"传输失败"_s}}) {
    SCOPED_TRACE(c.connected);
    // Dropping the host empties the queue of the round before; otherwise states() would hold more
    // than the two entries expected below.
    notifier->setHost(nullptr);
    tracked.clear();
    queue({u"/tmp/a"_s, u"/tmp/b"_s});
    if (!c.connected) notifier->setIsConnected(false);
    // The same arguments are used in both rounds, so only the connection decides between
    // transferred and failed. The entry still waiting ends the same way as the moving one, and the
    // end is tracked once, not once per file.
    notifier->updateFileTransferState(4, true);
    EXPECT_EQ(states(), (QList<State>{c.expected, c.expected}));
    EXPECT_EQ(tracked, QStringList{u"闪传_文件传输 "_s + c.value});
  }
}

TEST_F(FlashNotifierTest, AFailedLastFileStaysCurrent) {
  queue({u"/tmp/a"_s});
  // With no file after it, the failed one remains current, which keeps the window's minimise
  // button available.
  notifier->updateFileTransferState(3, false);
  ASSERT_TRUE(notifier->currentTransferringFile());
  EXPECT_EQ(notifier->currentTransferringFile()->transferState, State::failed);
  EXPECT_TRUE(notifier->canShowMinimize());
  EXPECT_EQ(notifier->failedTransferFiles().size(), 1);
  EXPECT_EQ(tracked, QStringList{u"闪传_文件传输 传输失败"_s});

  // A success with a next file moves on; a success with nothing after it clears.
  queue({});
  // The failed file gives up its place as current as soon as a newly accepted one arrives.
  notifier->fileAlreadyAddToTransferFiles({accepted(u"/tmp/b"_s, u"200"_s)});
  EXPECT_EQ(notifier->currentTransferringFile()->file.filePath, u"/tmp/b"_s);
  notifier->updateFileTransferState(3, true);
  EXPECT_FALSE(notifier->currentTransferringFile());
}

TEST_F(FlashNotifierTest, CancelingAllKeepsOnlyTheCurrentEntryCanceled) {
  queue({u"/tmp/a"_s, u"/tmp/b"_s, u"/tmp/c"_s});
  // Taken before the update, because the notifier has no current file afterwards; the pointer then
  // proves that the entry kept is the same object.
  const auto current = notifier->currentTransferringFile();
  notifier->updateFileTransferState(2, false);
  ASSERT_EQ(notifier->transferFiles().size(), 1);
  EXPECT_EQ(notifier->transferFiles().first(), current);
  EXPECT_EQ(current->transferState, State::canceled);
  EXPECT_FALSE(notifier->currentTransferringFile());
}

TEST_F(FlashNotifierTest, CancelingTheCurrentOrFinishingItMovesToTheNextWaiting) {
  queue({u"/tmp/a"_s, u"/tmp/b"_s, u"/tmp/c"_s});
  // Canceling the current entry removes it from the queue, whereas finishing one below keeps it as
  // transferred. Both hand the current place to the next waiting file: a to b, then b to c.
  notifier->updateFileTransferState(1, false);
  EXPECT_EQ(notifier->transferFiles().size(), 2);
  EXPECT_EQ(notifier->currentTransferringFile()->file.filePath, u"/tmp/b"_s);
  notifier->updateFileTransferState(5, true);
  EXPECT_EQ(states(), (QList<State>{State::transferred, State::transferring}));
  EXPECT_EQ(notifier->currentTransferringFile()->file.filePath, u"/tmp/c"_s);
  EXPECT_EQ(notifier->completeTransferFiles().size(), 1);
}

TEST_F(FlashNotifierTest, CanceledIgnoresAMovingEntryDeletedRemovesIt) {
  queue({u"/tmp/a"_s, u"/tmp/b"_s});
  // The first entry is moving, so this report leaves it alone; the waiting second one is removed
  // by the same call. A deletion report removes even the moving entry.
  notifier->fileAlreadyCanceled(u"/tmp/a"_s, u"100"_s);
  EXPECT_EQ(notifier->transferFiles().size(), 2);
  notifier->fileAlreadyCanceled(u"/tmp/b"_s, u"100"_s);
  EXPECT_EQ(notifier->transferFiles().size(), 1);
  notifier->fileAlreadyDeleted(u"/tmp/a"_s, u"100"_s);
  EXPECT_TRUE(notifier->transferFiles().isEmpty());
  notifier->fileAlreadyDeleted(u"/tmp/a"_s, u"100"_s);  // not found: only the style changes
}

TEST_F(FlashNotifierTest, AMinimisedWindowWithNothingLeftHidesAndAsksToCloseAfterTheIdleTime) {
  queue({u"/tmp/a"_s});
  notifier->setWindowStyle(Style::minimize);
  // Finishing the only file leaves nothing to show, so the minimised window hides at once, but the
  // request to close it waits for the idle time.
  notifier->updateFileTransferState(5, true);
  EXPECT_EQ(notifier->windowStyle(), Style::floatHidden);
  EXPECT_FALSE(sent.contains(u"tryCloseRemoteFileWindow"_s));
  // Drops the line sent by the style change, so that only the idle timer can add to the list.
  sent.clear();
  // Stops one millisecond short of the limit, then steps onto it, which pins the exact moment the
  // timer fires.
  clock->advance(FileFlashTransferNotifier::kIdleCloseMs - 1);
  EXPECT_TRUE(sent.isEmpty());
  clock->advance(1);
  EXPECT_EQ(sent, QStringList{u"tryCloseRemoteFileWindow"_s});
  clock->advance(FileFlashTransferNotifier::kIdleCloseMs * 2);  // fires once per restart
  EXPECT_EQ(sent.size(), 1);
}

TEST_F(FlashNotifierTest, AnExpandedStyleStopsTheIdleTimer) {
  queue({u"/tmp/a"_s});
  notifier->setWindowStyle(Style::minimize);
  notifier->updateFileTransferState(5, true);
  // Makes sure the timer was running, or the check that it stopped would prove nothing.
  ASSERT_TRUE(notifier->isIdleTimerActive());
  notifier->setWindowStyle(Style::transfer);
  notifier->setIsConnected(true);
  EXPECT_FALSE(notifier->isIdleTimerActive());
  sent.clear();
  clock->advance(FileFlashTransferNotifier::kIdleCloseMs);
  EXPECT_FALSE(sent.contains(u"tryCloseRemoteFileWindow"_s));
}

TEST_F(FlashNotifierTest, AFloatStripWithNothingLeftAsksToCloseAtOnce) {
  // The notifier starts in the float style with an empty queue. The request goes out without the
  // clock moving, and the style stays as it was.
  notifier->setIsConnected(true);
  EXPECT_EQ(sent.count(u"tryCloseRemoteFileWindow"_s), 1);
  EXPECT_EQ(notifier->windowStyle(), Style::float_);
}

TEST_F(FlashNotifierTest, SwitchingTheFlashHostEmptiesBothListsAndFallsBackToTransfer) {
  queue({u"/tmp/a"_s, u"/tmp/b"_s});
  // Adds a file not yet accepted, so that the host switch has something to clear in each of the
  // two lists.
  drop({file(u"c.txt"_s)});
  ASSERT_EQ(notifier->windowStyle(), Style::multiTransfer);
  // A different remote id is what counts as a switch. With the queue empty, multiTransfer no
  // longer fits and the style drops to transfer.
  notifier->setHost(host(u"222"_s));
  EXPECT_TRUE(notifier->transferFiles().isEmpty());
  EXPECT_TRUE(notifier->waitAddToTransferFiles().isEmpty());
  EXPECT_FALSE(notifier->currentTransferringFile());
  EXPECT_EQ(notifier->windowStyle(), Style::transfer);
}

TEST_F(FlashNotifierTest, TheHostsOnlineFlagTurnsReadyAndOfflineIntoEachOther) {
  notifier->setHost(host(u"111"_s, false));
  EXPECT_EQ(notifier->detectorType(), Type::offline);
  // The id is the same in both calls, so the change comes from the online flag alone.
  notifier->setHost(host(u"111"_s, true));
  EXPECT_EQ(notifier->detectorType(), Type::ready);
}

TEST_F(FlashNotifierTest, TheConnectionDerivesTheDetectorType) {
  // `first` and `second` are the connection before and after the step under test;
  // `withFailedCurrent` leaves a failed file as the current one.
  struct Case {
    bool first;
    bool second;
    bool withFailedCurrent;
    Type expected;
  };
  // With a failed file current, a change of connection gives transferOnline or transferOffline;
  // without one it gives ready or connectionInvalid. A repeated true stays ready.
  const QList<Case> cases{{false, true, false, Type::ready},       {false, true, true, Type::transferOnline},
                          {true, false, false, Type::connectionInvalid}, {true, false, true, Type::transferOffline},
                          {true, true, false, Type::ready}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.expected));
    // A new notifier for each row, so no detector type or queue carries over from the row before.
    FileFlashTransferNotifier fresh(FileFlashTransferNotifier::MainWindowPort{});
    fresh.setHost(host(u"111"_s));
    if (c.withFailedCurrent) {
      // A file can only fail as current after being accepted, so the connection is up for that
      // part and is taken down again when the row starts disconnected.
      fresh.setIsConnected(true);
      fresh.fileAlreadyAddToTransferFiles({accepted(u"/tmp/a"_s, u"1"_s)});
      fresh.updateFileTransferState(3, false);
      if (!c.first) fresh.setIsConnected(false);
    } else if (c.first) {
      fresh.setIsConnected(true);
    }
    fresh.setIsConnected(c.second);
    EXPECT_EQ(fresh.detectorType(), c.expected);
  }
}

TEST_F(FlashNotifierTest, CancelDropsAFileNotYetAddedAndAsksTheMainWindowForOthers) {
  notifier->setWindowStyle(Style::transfer);
  drop({file(u"a.txt"_s)});
  // A file the main window has not accepted is simply dropped from the list. The style change
  // already put a line into `sent`, so the check looks for the cancel text and not for an empty
  // list.
  notifier->cancelFileTransfer(notifier->waitAddToTransferFiles().first());
  EXPECT_TRUE(notifier->waitAddToTransferFiles().isEmpty());
  EXPECT_FALSE(sent.join(u'|').contains(u"cancelFileTransfer"_s));

  queue({u"/tmp/b"_s});
  // For a queued file the main window is asked, with host id, source and target folder. The entry
  // stays in the queue after the request.
  notifier->cancelFileTransfer(notifier->currentTransferringFile());
  EXPECT_EQ(sent.last(), u"cancelFileTransfer 111 /tmp/b D:\\flash"_s);
  EXPECT_EQ(notifier->transferFiles().size(), 1);
}

TEST_F(FlashNotifierTest, RetryAllSendsFailedFilesNewestFirstAndSetsReady) {
  queue({u"/tmp/a"_s, u"/tmp/b"_s});
  notifier->setIsConnected(false);
  notifier->updateFileTransferState(4, false);
  ASSERT_EQ(notifier->failedTransferFiles().size(), 2);
  // Sends b before a, the reverse of the queue order, and empties the queue. It also sets the
  // notifier to connected and ready, although the connection was reported down just before.
  notifier->retryTransferAllFailedFile();
  EXPECT_EQ(sent.last(), u"sendFileFlashTransfer /tmp/b,/tmp/a"_s);
  EXPECT_TRUE(notifier->transferFiles().isEmpty());
  EXPECT_EQ(notifier->detectorType(), Type::ready);
  EXPECT_TRUE(notifier->isConnected());
}

TEST_F(FlashNotifierTest, ShowingProgressWithNothingCurrentPicksTheFirstDroppedFile) {
  notifier->setHost(host(u"111"_s));
  drop({file(u"a.txt"_s)});
  // Nothing has been accepted, so the dropped file itself is taken and marked as transferring.
  const auto shown = notifier->showProgressFile();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->transferState, State::transferring);
  notifier->setHost(host(u"111"_s, false));
  EXPECT_FALSE(notifier->canShowProgress());
}

TEST_F(FlashNotifierTest, AnEqualStyleOrScaleSendsAndNotifiesNothing) {
  int changes = 0;
  QObject::connect(notifier.get(), &FileFlashTransferNotifier::changed, [&] { ++changes; });
  // Float and scale 1 are the starting values, so both calls change nothing.
  notifier->setWindowStyle(Style::float_);
  notifier->setDpi(1);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(sent.isEmpty());
  // A new scale notifies but sends nothing by itself; the style change after it notifies again and
  // carries the 2. That makes two notifications and one sent line.
  notifier->setDpi(2);
  notifier->setWindowStyle(Style::transfer);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(sent, QStringList{u"setFileFlashTransferType transfer 2"_s});
}

// A window dragged to a screen of another scale is not rebuilt: the style change that follows
// carries the scale of the screen it is on then, not the one stored at the last rebuild.
TEST_F(FlashNotifierTest, AStyleChangeCarriesTheScaleOfTheScreenTheWindowIsOnNow) {
  double ratio = 1;
  // The lambda reads the local variable by reference, so assigning to it acts as moving the window
  // to another screen.
  notifier->setScreenRatioSource([&ratio] { return ratio; });
  notifier->setWindowStyle(Style::transfer);
  ratio = 1.5;
  notifier->setWindowStyle(Style::minimize);
  EXPECT_DOUBLE_EQ(notifier->dpi(), 1.5);
  // A screen that tells no scale keeps the last one known.
  ratio = 0;
  notifier->setWindowStyle(Style::float_);
  EXPECT_EQ(sent, (QStringList{u"setFileFlashTransferType transfer 1"_s, u"setFileFlashTransferType minimize 1.5"_s,
                               u"setFileFlashTransferType float 1.5"_s}));
}

}  // namespace
