// The file list columns (fitting, divider steps with their cursors), the column header row
// (sorting with its usage events, the dividers, the hidden-file tag) and the drag feedback cards.

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <numeric>

#include "drag_file_feedback_widget.h"
#include "file_list_columns.h"
#include "file_list_header_widget.h"
#include "file_views_fixture.h"
#include "file_workspace.h"
#include "tooltip/kit_hover_tooltip.h"
#include "tooltip/tooltip_box_p.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::fileAt;

std::array<double, 4> widthsOf(const FileListColumns& columns) { return columns.widths(); }

double sumOf(const FileListColumns& columns) {
  const auto w = columns.widths();
  return std::accumulate(w.begin(), w.end(), 0.0);
}

TEST(FileListColumnsFit, TheFirstLayoutSharesTheWidthAndLaterChangesAddByShares) {
  QStringList cursors;
  FileListColumns columns([&cursors](const QString& kind) { cursors << kind; });
  EXPECT_TRUE(columns.fit(1018));
  EXPECT_EQ(widthsOf(columns), (std::array<double, 4>{460, 170, 240, 130}));
  EXPECT_EQ(columns.widthBasis(), 1000);
  // A change of 1 px or less does nothing.
  EXPECT_FALSE(columns.fit(1019));
  EXPECT_FALSE(columns.fit(1017));
  EXPECT_EQ(widthsOf(columns), (std::array<double, 4>{460, 170, 240, 130}));
  EXPECT_TRUE(columns.fit(1118));
  EXPECT_EQ(widthsOf(columns), (std::array<double, 4>{506, 187, 264, 143}));

  // After the user's own adjustment the growth still comes by shares on top of it.
  FileListColumns dragged([](const QString&) {});
  dragged.fit(1018);
  ASSERT_TRUE(dragged.dragDivider(0, -60));
  EXPECT_EQ(widthsOf(dragged), (std::array<double, 4>{400, 230, 240, 130}));
  dragged.fit(1118);
  EXPECT_EQ(widthsOf(dragged), (std::array<double, 4>{446, 247, 264, 143}));

  // A pane shrunk far below its first width never gets a negative column.
  dragged.fit(10);
  for (double w : dragged.widths()) EXPECT_GE(w, 0);
  EXPECT_TRUE(cursors.isEmpty());
}

TEST(FileListColumnsDrag, DividersStopJustAboveTheMinimumAndKeepThePairsSum) {
  QStringList cursors;
  FileListColumns columns([&cursors](const QString& kind) { cursors << kind; });
  columns.fit(1018);
  // The name divider to the left, 3 px a step, far past the minimum.
  for (int i = 0; i < 200; ++i) columns.dragDivider(0, -3);
  EXPECT_EQ(columns.width(0), 121);
  EXPECT_EQ(columns.width(0) + columns.width(1), 630);
  EXPECT_EQ(columns.width(2), 240);
  EXPECT_EQ(columns.width(3), 130);
  EXPECT_FALSE(columns.canShrinkLeft());
  EXPECT_TRUE(columns.canShrinkRight());
  EXPECT_EQ(cursors.last(), u"resizeRight"_s);
  EXPECT_TRUE(columns.isDividerDragging());

  // The modified divider to the right until the type column stops just above 58.
  columns.dragEnded();
  for (int i = 0; i < 200; ++i) columns.dragDivider(2, 3);
  EXPECT_EQ(columns.width(3), 61);
  EXPECT_EQ(columns.width(2) + columns.width(3), 370);
  EXPECT_EQ(columns.width(0), 121);
  EXPECT_EQ(cursors.last(), u"resizeLeft"_s);

  // A step of zero is not consumed and changes nothing.
  const auto before = columns.widths();
  const int shown = int(cursors.size());
  EXPECT_FALSE(columns.dragDivider(1, 0));
  EXPECT_EQ(columns.widths(), before);
  EXPECT_EQ(cursors.size(), shown);
  // Room on both sides again.
  columns.dragDivider(1, -10);
  EXPECT_EQ(cursors.last(), u"resizeLeftRight"_s);
  EXPECT_DOUBLE_EQ(sumOf(columns), 1000);
}

TEST(FileListColumnsDrag, TheStepRuleOnOnePair) {
  const struct {
    double dx, left, right;
    double newLeft, newRight;
    bool canLeft, canRight;
  } cases[] = {
      {-10, 200, 100, 190, 110, true, true},   // plain step
      {-10, 125, 100, 125, 100, false, true},  // would reach the left minimum: not applied
      {-10, 120, 100, 120, 100, false, true},  // already at the minimum
      {10, 200, 78, 200, 78, true, false},     // would reach the right minimum
      {10, 200, 72, 200, 72, true, false},     // right already at its minimum
      {5.2, 200, 77.5, 200, 77.5, true, false},
  };
  for (const auto& c : cases) {
    double left = c.left;
    double right = c.right;
    FileListColumns::Flags flags;
    EXPECT_TRUE(FileListColumns::_resizeColumnWidthIfNeed(c.dx, 120, left, 72, right, [&left](double w) { left = w; },
                                                          [&right](double w) { right = w; }, flags));
    EXPECT_EQ(left, c.newLeft) << c.dx << " " << c.left << " " << c.right;
    EXPECT_EQ(right, c.newRight) << c.dx << " " << c.left << " " << c.right;
    EXPECT_EQ(flags.canShrinkLeft, c.canLeft) << c.dx << " " << c.left;
    EXPECT_EQ(flags.canShrinkRight, c.canRight) << c.dx << " " << c.right;
  }
}

class ColumnHeaderTest : public vn::test::FileViewsTest {
 protected:
  QStringList cursors;
  FileListColumns columns{[this](const QString& kind) { cursors << kind; }};
  QList<QPair<QString, QString>> events;
  QList<FileSide> toggles;
  bool remoteMayChange = true;

  FileListTitleServices services() {
    return {.canModifyRemoteHidden = [this] { return remoteMayChange; },
            .toggleShowHidden =
                [this](FileSide side) {
                  toggles << side;
                  FileWorkspace& ws = side == FileSide::local ? static_cast<FileWorkspace&>(controller.local())
                                                              : static_cast<FileWorkspace&>(controller.remote());
                  ws.setShowHidden(!ws.showHidden());
                },
            .track = [this](const QString& action, const QString& value) { events << qMakePair(action, value); }};
  }

  std::unique_ptr<FileListHeaderWidget> row(FileSide side) {
    columns.fit(1018);
    FileWorkspace& ws = side == FileSide::local ? static_cast<FileWorkspace&>(controller.local())
                                                : static_cast<FileWorkspace&>(controller.remote());
    auto made = std::make_unique<FileListHeaderWidget>(
        FileListHeaderWidget::Options{.columns = &columns, .side = side, .workspace = &ws, .services = services()},
        root());
    made->setGeometry(0, 40, 1018, 36);
    made->show();
    return made;
  }
};

TEST_F(ColumnHeaderTest, HeadersSitAtTheColumnWidthsAndOnlyTheLastHasNoDivider) {
  showRoot();
  auto r = row(FileSide::local);
  const QStringList texts{u"File Name"_s, u"Size"_s, u"Modified"_s, u"Type"_s};
  int x = 8;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r->header(i)->options().text, texts[i]);
    EXPECT_EQ(r->header(i)->geometry(), QRect(x, 0, int(columns.width(i)), 36)) << i;
    x += int(columns.width(i));
    EXPECT_EQ(r->header(i)->divider() != nullptr, i < 3) << i;
  }
  // Sorted by name ascending at start: the arrow is on the name header only, turned up.
  ASSERT_NE(r->header(0)->sortArrow(), nullptr);
  EXPECT_EQ(r->header(0)->sortArrow()->rotationDegrees(), 90);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(r->header(i)->sortArrow(), nullptr);
}

TEST_F(ColumnHeaderTest, ClickingAHeaderSortsAndSendsTheUsageEvent) {
  showRoot();
  for (const FileSide side : {FileSide::local, FileSide::remote}) {
    events.clear();
    auto r = row(side);
    FileWorkspace& ws = side == FileSide::local ? static_cast<FileWorkspace&>(controller.local())
                                                : static_cast<FileWorkspace&>(controller.remote());
    const QString head = side == FileSide::local ? u"本地主机_"_s : u"远程主机_"_s;
    click(r->header(1), QPoint(10, 18));
    EXPECT_EQ(ws.sortSpec(), FileSortSpec(FileSortKey::size, true));
    ASSERT_NE(r->header(1)->sortArrow(), nullptr);
    EXPECT_EQ(r->header(1)->sortArrow()->rotationDegrees(), 90);
    EXPECT_EQ(r->header(0)->sortArrow(), nullptr);
    // Also the empty end of the label area.
    click(r->header(1), QPoint(r->header(1)->labelArea().right() - 2, 18));
    EXPECT_EQ(ws.sortSpec(), FileSortSpec(FileSortKey::size, false));
    EXPECT_EQ(r->header(1)->sortArrow()->rotationDegrees(), -90);
    click(r->header(2), QPoint(10, 18));
    click(r->header(3), QPoint(10, 18));
    click(r->header(0), QPoint(10, 18));
    EXPECT_EQ(events, (QList<QPair<QString, QString>>{{head + u"大小"_s, u"正序"_s},
                                                      {head + u"大小"_s, u"倒序"_s},
                                                      {head + u"修改时间"_s, u"正序"_s},
                                                      {head + u"类型"_s, u"正序"_s},
                                                      {head + u"文件名"_s, u"正序"_s}}));
  }
}

TEST_F(ColumnHeaderTest, DraggingADividerResizesItsPairWithCursorFeedback) {
  showRoot();
  auto r = row(FileSide::local);
  QWidget* divider = r->header(0)->divider();
  ASSERT_NE(divider, nullptr);
  EXPECT_EQ(divider->width(), 4);
  EXPECT_EQ(divider->geometry().right(), r->header(0)->width() - 1);
  hover(divider);
  EXPECT_TRUE(columns.isDividerHovered());
  EXPECT_EQ(cursors.last(), u"resizeColumn"_s);
  QTest::mousePress(divider, Qt::LeftButton, {}, QPoint(2, 18));
  QTest::mouseMove(divider, QPoint(-28, 18));
  EXPECT_EQ(columns.width(0), 430);
  EXPECT_EQ(columns.width(1), 200);
  // The header follows the new widths.
  EXPECT_EQ(r->header(0)->width(), 430);
  EXPECT_EQ(r->header(1)->x(), 8 + 430);
  EXPECT_EQ(cursors.last(), u"resizeLeftRight"_s);
  // Leaving during the drag keeps the resize cursor; the drag's end then restores the basic one.
  unhover(divider);
  EXPECT_EQ(cursors.last(), u"resizeLeftRight"_s);
  QTest::mouseRelease(divider, Qt::LeftButton, {}, QPoint(-28, 18));
  EXPECT_FALSE(columns.isDividerDragging());
  EXPECT_EQ(cursors.last(), u"basic"_s);
}

TEST_F(ColumnHeaderTest, TheHiddenFileTagSwitchesHiddenEntriesWhereTheSideAllowsIt) {
  showRoot();
  auto local = row(FileSide::local);
  HiddenFileTagWidget* tag = local->hiddenTag();
  ASSERT_NE(tag, nullptr);
  EXPECT_TRUE(tag->isTagEnabled());
  EXPECT_EQ(tag->glyph(), 0xE79F);
  EXPECT_EQ(tag->glyphColor(), vn::kit::theme(local.get()).text2);
  EXPECT_EQ(tag->tooltipMessage(), u"Hide Hidden"_s);
  click(tag);
  EXPECT_EQ(toggles, QList<FileSide>{FileSide::local});
  EXPECT_EQ(events.last(), qMakePair(u"本地主机_显示隐藏文件"_s, u"开启"_s));
  tag = local->hiddenTag();
  EXPECT_EQ(tag->glyph(), 0xE7A0);
  EXPECT_EQ(tag->tooltipMessage(), u"Show Hidden"_s);
  click(tag);
  EXPECT_EQ(events.last(), qMakePair(u"本地主机_显示隐藏文件"_s, u"不开启"_s));

  // A remote host that forbids it: the struck eye in the disabled colour, and a click does nothing.
  remoteMayChange = false;
  events.clear();
  toggles.clear();
  controller.remote().setShowHidden(true);
  auto remote = row(FileSide::remote);
  tag = remote->hiddenTag();
  EXPECT_FALSE(tag->isTagEnabled());
  EXPECT_EQ(tag->glyph(), 0xE79F);
  EXPECT_EQ(tag->glyphColor(), vn::kit::theme(remote.get()).text5);
  EXPECT_EQ(tag->tooltipMessage(), u"Hidden files not shown"_s);
  hover(tag);
  advance(500);
  ASSERT_TRUE(tag->tooltip()->isShown());
  EXPECT_EQ(tag->tooltip()->bubble()->findChild<vn::kit::TooltipBox*>()->message(), u"Hidden files not shown"_s);
  unhover(tag);
  click(tag);
  EXPECT_TRUE(toggles.isEmpty());
  EXPECT_TRUE(events.isEmpty());
  EXPECT_TRUE(controller.remote().showHidden());
}

class DragFeedbackTest : public vn::test::FileViewsTest {
 protected:
  QList<RFileItem::Ptr> entries;

  void SetUp() override {
    FileViewsTest::SetUp();
    openFolders();
    for (int i = 0; i < 5; ++i) entries << fileAt(u"C:\\work\\file %1.txt"_s.arg(i));
  }

  std::unique_ptr<DragFileFeedbackWidget> feedback(const RFileItem::Ptr& item, QPointF pointer = {120, 300},
                                                   bool isLocal = true) {
    return std::make_unique<DragFileFeedbackWidget>(
        DragFileFeedbackWidget::Options{.controller = &controller,
                                        .hostContext = &hostContext,
                                        .iconCache = &iconCache,
                                        .listOrigin = QPointF(100, 200),
                                        .fileItem = item,
                                        .pointerPosition = pointer,
                                        .isLocal = isLocal,
                                        .nameColumnWidth = 460,
                                        .windowWidth = 1200},
        root());
  }

  static QRect cardRect(const DragFileFeedbackWidget& view, int position) {
    // The card inside its widget, which keeps room for the shadow.
    return view.cards()[position]->geometry().adjusted(6, 6, -6, -6);
  }
};

TEST_F(DragFeedbackTest, OneUnselectedEntryIsOneCardWhateverElseIsSelected) {
  select(controller.local(), {entries[1], entries[2]});
  auto view = feedback(entries[0]);
  ASSERT_EQ(view->cards().size(), 1);
  EXPECT_EQ(view->badge(), nullptr);
  EXPECT_EQ(view->cardName(0), u"file 0.txt"_s);
  EXPECT_EQ(view->size(), QSize(1200, 44));
  EXPECT_EQ(cardRect(*view, 0), QRect(8, 8, 216, 36));
  // Without a width given, the view takes its window's.
  root()->resize(900, 600);
  DragFileFeedbackWidget fallback({.controller = &controller, .fileItem = entries[0]}, root());
  EXPECT_EQ(fallback.width(), 900);
}

TEST_F(DragFeedbackTest, ASelectedEntryDragsTheSelectionAsAtMostThreeCardsWithTheCount) {
  select(controller.local(), {entries[3], entries[0], entries[4], entries[1], entries[2]});
  auto view = feedback(entries[4]);
  ASSERT_EQ(view->cards().size(), 3);
  // Selection order, the first in front; rear cards narrower, 4 right and 8 down a step.
  EXPECT_EQ(view->cardName(0), u"file 3.txt"_s);
  EXPECT_EQ(view->cardName(1), u"file 0.txt"_s);
  EXPECT_EQ(view->cardName(2), u"file 4.txt"_s);
  EXPECT_EQ(cardRect(*view, 0), QRect(8, 8, 216, 36));
  EXPECT_EQ(cardRect(*view, 1), QRect(12, 16, 208, 36));
  EXPECT_EQ(cardRect(*view, 2), QRect(16, 24, 200, 36));
  EXPECT_EQ(view->height(), 44 + 16);
  // The front card lies on top.
  EXPECT_GT(view->children().indexOf(view->cards()[0]), view->children().indexOf(view->cards()[2]));
  ASSERT_NE(view->badge(), nullptr);
  EXPECT_EQ(view->badgeText(), u"5"_s);
  // 8 above and 5 right of the front card's top-right corner.
  const QRect badge = view->badge()->geometry().adjusted(6, 6, -6, -6);
  EXPECT_EQ(badge.top(), 0);
  EXPECT_EQ(badge.right() + 1, 8 + 216 + 5);

  controller.local().selected.clear();
  for (const auto& entry : entries) ExtensionViewModelOnRFileItem::selected(*entry, false);
  select(controller.local(), {entries[2], entries[3]});
  auto two = feedback(entries[3]);
  EXPECT_EQ(two->cards().size(), 2);
  EXPECT_EQ(two->badgeText(), u"2"_s);
}

TEST_F(DragFeedbackTest, EmptyWhileEitherSideShowsItsDrivesRoot) {
  for (const bool localRoot : {true, false}) {
    openFolders();
    (localRoot ? static_cast<FileWorkspace&>(controller.local()) : controller.remote()).currentPath = RFileItem::kDrives;
    auto view = feedback(entries[0]);
    EXPECT_TRUE(view->cards().isEmpty());
    EXPECT_EQ(view->size(), QSize(0, 0));
  }
  openFolders();
  auto none = feedback(nullptr);
  EXPECT_TRUE(none->cards().isEmpty());
  EXPECT_EQ(none->size(), QSize(0, 0));
}

TEST_F(DragFeedbackTest, TheStackFollowsWhereTheRowWasGrabbed) {
  // Inside the name column: 8 px from the pane's left edge.
  auto inName = feedback(entries[0], {100 + 459, 300});
  EXPECT_EQ(inName->_feedbackOffsetLeft(), 8);
  // In the size column: the front card's right edge under the pointer.
  auto inSize = feedback(entries[0], {100 + 700, 300});
  EXPECT_EQ(inSize->_feedbackOffsetLeft(), 700 - 216);
  EXPECT_EQ(cardRect(*inSize, 0).left() + 216, 700);
  // Without an origin the pointer counts from 0.
  DragFileFeedbackWidget noOrigin({.controller = &controller, .fileItem = entries[0], .pointerPosition = {500, 0},
                                   .nameColumnWidth = 460, .windowWidth = 800},
                                  root());
  EXPECT_EQ(noOrigin._feedbackOffsetLeft(), 500 - 216);
}

TEST_F(DragFeedbackTest, RemoteNamesFollowTheHostsPlatform) {
  auto drivesEntry = vn::test::drivesRootItem();
  host = vn::test::hostRunning(u"windows"_s);
  auto view = feedback(drivesEntry, {120, 300}, false);
  ASSERT_EQ(view->cards().size(), 1);
  EXPECT_EQ(view->cardName(0), u"This PC"_s);
}

}  // namespace
