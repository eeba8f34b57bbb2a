// The transfer list and the transfer status bar over a real transfer queue: the column layout and
// its dividers, the rows in every state with their buttons, the status bar's parts and widths.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "app_localizations.h"
#include "await_task.h"
#include "file_transfer_list_widget.h"
#include "file_transfer_progress_widget.h"
#include "file_transfer_status_widget.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "queue_fixture.h"
#include "transfer_queue.h"
#include "truncate_tooltip_text.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

using Columns = TransferListColumns;

// The fixed action column takes 80 of the 1080 px, and the other six columns share the remaining
// 1000 by weight: 23, 27, 12, 13, 13 and 12 percent, so the name column gets 1000 * 0.23 = 230.
TEST(TransferListColumnsTest, TheFirstLayoutSharesTheWidthLessTheActionColumn) {
  Columns columns;
  ASSERT_TRUE(columns.layout(1080));
  const std::array<double, Columns::count> expected{230, 270, 120, 130, 130, 120};
  for (int column = 0; column < Columns::count; ++column) {
    EXPECT_NEAR(columns.widths[size_t(column)], expected[size_t(column)], 1e-9) << column;
  }
  double sum = Columns::kOperateWidth;
  for (double width : columns.widths) sum += width;
  EXPECT_NEAR(sum, 1080, 1e-9);
}

// At 50 px the action column alone is wider than the window, so the six columns have less than
// nothing to share. shownWidth is what has to stop at 0; the sum after widening is taken from
// widths, the values that the next layout builds on.
TEST(TransferListColumnsTest, NoColumnGoesBelowZeroInANarrowWindow) {
  Columns first;
  first.layout(50);
  for (int column = 0; column < Columns::count; ++column) EXPECT_EQ(first.shownWidth(column), 0) << column;
  // Widening again shares out on top of the kept widths: all columns add up to the width.
  first.layout(1080);
  double sum = Columns::kOperateWidth;
  for (int column = 0; column < Columns::count; ++column) {
    EXPECT_GE(first.shownWidth(column), 0);
    sum += first.widths[size_t(column)];
  }
  EXPECT_NEAR(sum, 1080, 1e-9);
}

// Each case starts from its own 1080 layout, so one step cannot add to another. 1081 and 1079 lie
// exactly on the limit and change nothing; 1081.5 is 1.5 px away and is shared out, the name
// column gaining 1.5 * 0.23 = 0.345.
TEST(TransferListColumnsTest, ChangesOfOnePixelOrLessKeepTheColumnsAndLargerOnesAreSharedAtOnce) {
  struct Case {
    double next;
    bool changes;
  };
  for (const Case& c : {Case{1081, false}, Case{1079, false}, Case{1081.5, true}, Case{1078.5, true}}) {
    Columns columns;
    columns.layout(1080);
    const auto before = columns.widths;
    EXPECT_EQ(columns.layout(c.next), c.changes) << c.next;
    double sum = Columns::kOperateWidth;
    for (double width : columns.widths) sum += width;
    if (c.changes) {
      EXPECT_NEAR(sum, c.next, 1e-9) << c.next;
      EXPECT_NEAR(columns.widths[0] - before[0], (c.next - 1080) * 0.23, 1e-9);
    } else {
      EXPECT_EQ(columns.widths, before) << c.next;
      // The remembered width has to stay at 1080 after an ignored change; if it followed, a slow
      // resize in 1 px steps would never add up to a change.
      EXPECT_EQ(columns.lastLayoutWidth, 1080);
    }
  }
}

// The name and status columns start at 230 and 270 and trade pixels across the divider, so their
// sum stays 500 wherever it is dragged.
TEST(TransferListColumnsTest, TheFileNameDividerStopsBeforeEitherMinimumAndSaysWhichWayIsLeft) {
  Columns columns;
  columns.layout(1080);
  // Leftwards in 1 px steps: the name column stops above 120.5.
  for (int step = 0; step < 200; ++step) columns.resizeDivider(Columns::fileName, -1);
  // The name column goes from 230 to 121 in 109 steps; the next would give 120, under the 120.5
  // limit, and is refused like the rest of the 200.
  EXPECT_GT(columns.widths[Columns::fileName], 120);
  EXPECT_LT(columns.widths[Columns::fileName], 120.5 + 1);
  EXPECT_FALSE(columns.canShrinkLeft);
  EXPECT_TRUE(columns.canShrinkRight);
  EXPECT_EQ(columns.dragCursorKind(), u"resizeRight"_s);
  EXPECT_NEAR(columns.widths[Columns::fileName] + columns.widths[Columns::status], 500, 1e-9);

  // Rightwards: the status column stops above 240.5.
  for (int step = 0; step < 400; ++step) columns.resizeDivider(Columns::fileName, 1);
  // Status starts this way back at 500 - 121 = 379 and stops at 241 after 138 steps, so 400 steps
  // surely reach the limit.
  EXPECT_GT(columns.widths[Columns::status], 240);
  EXPECT_LT(columns.widths[Columns::status], 240.5 + 1);
  EXPECT_FALSE(columns.canShrinkRight);
  EXPECT_EQ(columns.dragCursorKind(), u"resizeLeft"_s);
  // A step that would cross the minimum leaves both as they were.
  const auto before = columns.widths;
  // Status stands at 241 and would fall to 211, so the whole step is dropped, not cut down to what
  // still fits. A step of 0 counts as no change too.
  EXPECT_FALSE(columns.resizeDivider(Columns::fileName, 30));
  EXPECT_EQ(columns.widths, before);
  EXPECT_FALSE(columns.resizeDivider(Columns::fileName, 0));
}

// Feeds the list and the status bar from one real queue. The widgets under test are locals of each
// test with window as their parent, so they are destroyed before the window and the queue they
// point to.
class TransferViewsTest : public QueueTest {
 protected:
  void SetUp() override {
    QueueTest::SetUp();
    window.resize(1080 + 64, 700);
  }
  FileTransferViewParts parts() {
    // A tracked click lands in events as "action/value", the form in which the tests look it up.
    // The callback holds this, so no view may outlive the fixture.
    return {.queue = &queue, .commands = nullptr, .iconCache = nullptr,
            .track = [this](const QString& action, const QString& value) { events << action + u"/"_s + value; }};
  }
  // One item in each state: the current one transferring, the rest set as the queue would leave them.
  QList<FileTransferItem::Ptr> everyState() {
    auto transferring = item(u"running.bin"_s);
    auto waiting = item(u"waiting.bin"_s);
    auto paused = item(u"paused.bin"_s);
    auto transferred = item(u"sent.bin"_s, FileTransferType::download, 1536);
    auto canceled = item(u"canceled.bin"_s);
    auto failed = item(u"failed.bin"_s);
    // The queue belongs to a host once its records are loaded.
    awaitTask(queue.getFileTransferModel(u"R1"_s));
    queue.addTransferFile(1, {transferring, waiting, paused, transferred, canceled, failed});
    // 1.5 * 1024 * 1024 bytes a second is shown as "1.5 MB/s", and 192 seconds, 3 * 60 + 12, as
    // "00:03:12".
    transferring->speed = 1.5 * 1024 * 1024;
    transferring->remainingSeconds = 192;
    transferring->progress = 0.4;
    paused->setTransferState(FileTransferState::paused);
    transferred->setTransferState(FileTransferState::transferred);
    canceled->setTransferState(FileTransferState::canceled);
    failed->setTransferState(FileTransferState::failed);
    // The speed, time left and progress are plain writes that announce nothing, so a view built
    // earlier learns of them through this signal.
    Q_EMIT queue.changed();
    return {transferring, waiting, paused, transferred, canceled, failed};
  }
  // Finds a row by the identity of its item, so a test need not know the order in which the list
  // places its rows; null means that no row shows the item.
  FileTransferListRow* rowOf(FileTransferListWidget& list, const FileTransferItem::Ptr& wanted) {
    for (int index = 0; index < list.rowCount(); ++index) {
      if (list.row(index)->item() == wanted) return list.row(index);
    }
    return nullptr;
  }

  // Members are built in this order and destroyed in reverse, so the English texts are in force
  // before the queue and the window exist and until both are gone.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  TransferQueue queue{recorders()};
  QWidget window;
  QStringList events;
};

TEST_F(TransferViewsTest, AnEmptyQueueShowsTheTitleRowWithThreeDisabledQueueButtonsAndNoRows) {
  FileTransferListWidget list({}, parts(), &window);
  list.setGeometry(0, 0, 1080 + 64, 600);
  window.show();
  EXPECT_EQ(list.rowCount(), 0);
  for (TransferGlyphButton* button : {list.startAllButton(), list.pauseAllButton(), list.cancelAllButton()}) {
    EXPECT_FALSE(button->options().enabled);
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
  }
  EXPECT_EQ(list.startAllButton()->options().glyph, 59087);
  EXPECT_EQ(list.pauseAllButton()->options().glyph, 59085);
  EXPECT_EQ(list.cancelAllButton()->options().glyph, 58966);
  EXPECT_EQ(list.collapseButton()->options().turn, 90);
  EXPECT_TRUE(list.columnHeader()->isVisible());
  // Inside the card's padding the header row is 1080 wide: the first layout's widths.
  EXPECT_EQ(list.columnHeader()->width(), 1080);
  // (1080 - 80) * 0.27 = 270: the columns are laid out from the header's width, not from the
  // list's own 1144.
  EXPECT_NEAR(list.columns().widths[Columns::status], 270, 1e-9);
  // A tap on a disabled button does nothing.
  QTest::mouseClick(list.cancelAllButton(), Qt::LeftButton);
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(TransferViewsTest, RowsShowEachStateWithItsGlyphBarTextsAndButtons) {
  const QList<FileTransferItem::Ptr> items = everyState();
  FileTransferListWidget list({}, parts(), &window);
  list.setGeometry(0, 0, 1080 + 64, 600);
  window.show();
  ASSERT_EQ(list.rowCount(), 6);
  EXPECT_TRUE(list.startAllButton()->options().enabled);
  EXPECT_TRUE(list.pauseAllButton()->options().enabled);
  EXPECT_TRUE(list.cancelAllButton()->options().enabled);
  const AppLocalizations& t = getLocalizations(&list);

  // One line of the table below: item is an index into everyState, and pauseGlyph is read only
  // where pausable is true, so the 0 of the ended rows is a filler.
  struct Expect {
    int item;
    QString status;
    bool bar;
    int glyph;
    int turn;
    bool pausable;
    int pauseGlyph;
    int endGlyph;
  };
  // Items 0 to 2 are still open: they keep the bar and the pause button, and their end button has
  // the glyph of the cancel-all button. Items 3 to 5 have ended, with neither bar nor pause button
  // and another end glyph. The paused item's button carries the start-all glyph, since there it
  // resumes.
  const QList<Expect> table{
      {0, u"1.5 MB/s"_s, true, 59218, 0, true, 59085, 58966},
      {1, t.waitingTransfer(), true, 59218, 0, true, 59085, 58966},
      {2, t.pausedTransfer(), true, 59218, 0, true, 59087, 58966},
      {3, t.fileReceivedFromOther(), false, 59218, 180, false, 0, 59125},
      {4, t.cancelTransfer(), false, 58966, 0, false, 0, 59125},
      {5, t.transferFailed(), false, 58966, 0, false, 0, 59125},
  };
  for (const Expect& e : table) {
    FileTransferListRow* row = rowOf(list, items.at(e.item));
    ASSERT_NE(row, nullptr) << e.item;
    TransferListItemStatus* status = row->status();
    EXPECT_EQ(status->statusText(), e.status) << e.item;
    EXPECT_EQ(status->bar()->isVisibleTo(row), e.bar) << e.item;
    EXPECT_EQ(status->glyph(), e.glyph) << e.item;
    EXPECT_EQ(status->glyphTurn(), e.turn) << e.item;
    EXPECT_EQ(row->pauseResumeButton()->isVisibleTo(row), e.pausable) << e.item;
    if (e.pausable) {
      EXPECT_EQ(row->pauseResumeButton()->options().glyph, e.pauseGlyph) << e.item;
    }
    EXPECT_EQ(row->cancelDeleteButton()->options().glyph, e.endGlyph) << e.item;
    // Only the transferred item has a completion time; the other five show a dash, so the
    // comparison with "-" has to be true for every index but 3.
    EXPECT_EQ(row->cellText(Columns::completeTime) == u"-"_s, e.item != 3) << e.item;
  }
  FileTransferListRow* running = rowOf(list, items.at(0));
  EXPECT_EQ(running->status()->remainingText(), u"(Left\uFF1A00:03:12)"_s);
  EXPECT_NEAR(running->status()->bar()->options().progress, 0.4, 1e-9);
  EXPECT_TRUE(rowOf(list, items.at(1))->status()->remainingText().isEmpty()) << "no time left while waiting";
  EXPECT_EQ(rowOf(list, items.at(3))->cellText(Columns::size), u"1.50 KB"_s);
}

// A failed download says it was not received, and why when this PC could tell.
TEST_F(TransferViewsTest, AFailedDownloadSaysReceiveFailedWithItsReason) {
  auto plain = item(u"plain.bin"_s, FileTransferType::download);
  auto full = item(u"full.bin"_s, FileTransferType::download);
  awaitTask(queue.getFileTransferModel(u"R1"_s));
  queue.addTransferFile(1, {plain, full});
  const AppLocalizations& t = getLocalizations(&window);
  // The reason is stored as finished text, and the row puts it behind the full-width colon as it
  // stands. The plain item has none and must show the bare text without a trailing colon.
  full->failureReason = t.notEnoughSpaceOn(u"/media/small"_s);
  plain->setTransferState(FileTransferState::failed);
  full->setTransferState(FileTransferState::failed);
  Q_EMIT queue.changed();
  FileTransferListWidget list({}, parts(), &window);
  list.setGeometry(0, 0, 1080 + 64, 600);
  window.show();
  ASSERT_NE(rowOf(list, plain), nullptr);
  ASSERT_NE(rowOf(list, full), nullptr);
  EXPECT_EQ(rowOf(list, plain)->status()->statusText(), t.receiveFailed());
  EXPECT_EQ(rowOf(list, full)->status()->statusText(),
            t.receiveFailed() + u"\uFF1A"_s + t.notEnoughSpaceOn(u"/media/small"_s));
}

// The local path is the source of an upload but the destination of a download, so the row has to
// pick by direction: up.txt shows its srcPath there, down.txt its dstPath.
TEST_F(TransferViewsTest, UploadAndDownloadSwapThePathColumns) {
  auto up = item(u"up.txt"_s, FileTransferType::upload);
  up->srcPath = u"/home/demo/up.txt"_s;
  up->dstPath = u"C:\\Users\\demo\\up.txt"_s;
  auto down = item(u"down.txt"_s, FileTransferType::download);
  down->srcPath = u"C:\\Users\\demo\\down.txt"_s;
  down->dstPath = u"/home/demo/down.txt"_s;
  auto bare = std::make_shared<FileTransferItem>();
  queue.addTransferFile(1, {up, down, bare});
  FileTransferListWidget list({}, parts(), &window);
  list.setGeometry(0, 0, 1080 + 64, 600);
  FileTransferListRow* upRow = rowOf(list, up);
  FileTransferListRow* downRow = rowOf(list, down);
  FileTransferListRow* bareRow = rowOf(list, bare);
  ASSERT_TRUE(upRow && downRow && bareRow);
  EXPECT_EQ(upRow->cellText(Columns::localPath), u"/home/demo/up.txt"_s);
  EXPECT_EQ(upRow->cellText(Columns::remotePath), u"C:\\Users\\demo\\up.txt"_s);
  EXPECT_EQ(downRow->cellText(Columns::localPath), u"/home/demo/down.txt"_s);
  EXPECT_EQ(downRow->cellText(Columns::remotePath), u"C:\\Users\\demo\\down.txt"_s);
  // An item without name or paths: empty cells, no crash.
  EXPECT_TRUE(bareRow->cellText(Columns::localPath).isEmpty());
  EXPECT_TRUE(bareRow->fileInfo()->name()->options().text.isEmpty());
}

TEST_F(TransferViewsTest, TheDeleteButtonOfADoneRowRemovesTheRowAndItsStoredRecord) {
  const QList<FileTransferItem::Ptr> items = everyState();
  FileTransferListWidget list({}, parts(), &window);
  list.setGeometry(0, 0, 1080 + 64, 600);
  window.show();
  FileTransferListRow* done = rowOf(list, items.at(3));
  ASSERT_NE(done, nullptr);
  // Loading and filling the queue may already have written records; clearing them here leaves only
  // what the click writes for the check below.
  writes.clear();
  QTest::mouseClick(done->cancelDeleteButton(), Qt::LeftButton);
  EXPECT_EQ(list.rowCount(), 5);
  // The row is looked up again instead of asking done, because a reused row view may by now show
  // another item.
  EXPECT_EQ(rowOf(list, items.at(3)), nullptr);
  EXPECT_FALSE(queue.items().contains(items.at(3)));
  EXPECT_FALSE(writes.isEmpty()) << "the stored records are written without it";
  EXPECT_TRUE(events.contains(u"传输进度_传输列表/删除传输记录"_s));
  // Rows are reused, not rebuilt: the list keeps as many row views as the queue once had.
  Q_EMIT queue.changed();
  EXPECT_EQ(list.rowCount(), 5);
}

TEST_F(TransferViewsTest, TheStatusBarFollowsTheShownItem) {
  // The bar is built while the queue is still empty, so it has to appear through the queue's
  // signal and not through its first build.
  FileTransferStatusWidget bar({}, parts(), &window);
  EXPECT_FALSE(bar.isVisibleTo(&window)) << "no bar for an empty queue";
  const QList<FileTransferItem::Ptr> items = everyState();
  bar.setGeometry(0, 0, 1000, FileTransferStatusWidget::kHeight);
  window.show();
  ASSERT_EQ(bar.shownItem(), items.at(0));
  EXPECT_EQ(bar.speedText(), u"1.5 MB/s"_s);
  EXPECT_EQ(bar.remainingText(), u"(Left\uFF1A00:03:12)"_s);
  EXPECT_EQ(bar.directionTurn(), 180) << "the upload glyph is the download glyph turned";
  EXPECT_TRUE(bar.pauseResumeButton()->isVisibleTo(&bar));
  EXPECT_EQ(bar.pauseResumeButton()->options().glyph, 59085);

  // Paused: "Paused", the resume glyph, grey glyph and bar.
  items.at(0)->setTransferState(FileTransferState::paused);
  Q_EMIT queue.changed();
  const AppLocalizations& t = getLocalizations(&bar);
  EXPECT_EQ(bar.pausedText(), t.pausedTransfer());
  EXPECT_TRUE(bar.speedText().isEmpty());
  EXPECT_EQ(bar.pauseResumeButton()->options().glyph, 59087);
  EXPECT_NE(bar.directionColor(), QColor::fromRgba(0xFF3773F5));

  // Transferred: the size, "Sent (from local device)", no bar, only the open-list button.
  items.at(0)->setTransferState(FileTransferState::transferred);
  Q_EMIT queue.changed();
  EXPECT_EQ(bar.statusText(), t.fileSentFromSelf());
  EXPECT_FALSE(bar.sizeText().isEmpty());
  EXPECT_FALSE(bar.bar()->isVisibleTo(&bar));
  EXPECT_FALSE(bar.pauseResumeButton()->isVisibleTo(&bar));
  EXPECT_FALSE(bar.cancelButton()->isVisibleTo(&bar));
  EXPECT_TRUE(bar.openListButton()->isVisibleTo(&bar));
  // A transferred folder has no size.
  items.at(0)->fileItem->isDir = true;
  Q_EMIT queue.changed();
  EXPECT_TRUE(bar.sizeText().isEmpty());
}

TEST_F(TransferViewsTest, TheStatusBarIs150WideBelow950PxAnd276From950) {
  everyState();
  // 949 and 950 sit on either side of the switch, so a comparison off by one fails; 1400 shows
  // that the bar does not grow any further.
  for (const auto& [windowWidth, barWidth] : {std::pair{949, 150}, std::pair{950, 276}, std::pair{1400, 276}}) {
    window.resize(windowWidth, 600);
    FileTransferStatusWidget bar({}, parts(), &window);
    bar.setGeometry(0, 0, windowWidth, FileTransferStatusWidget::kHeight);
    window.show();
    // Lets pending layout and resize events run before the width is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.bar()->width(), barWidth) << windowWidth;
  }
}

TEST_F(TransferViewsTest, TheOpenListButtonCallsBackAndTheShownItemIsReportedOnEveryRebuild) {
  QList<FileTransferItem::Ptr> shown;
  int opened = 0;
  FileTransferStatusWidget bar({.onOpenList = [&] { ++opened; },
                                .onShownItem = [&](const FileTransferItem::Ptr& item) { shown << item; }},
                               parts(), &window);
  everyState();
  bar.setGeometry(0, 0, 1000, FileTransferStatusWidget::kHeight);
  window.show();
  ASSERT_FALSE(shown.isEmpty());
  // How many reports came earlier is left open; what counts is exactly one more per signal.
  const qsizetype before = shown.size();
  Q_EMIT queue.changed();
  EXPECT_EQ(shown.size(), before + 1);
  QTest::mouseClick(bar.openListButton(), Qt::LeftButton);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(events.contains(u"传输进度/展开传输列表"_s));
}

}  // namespace
