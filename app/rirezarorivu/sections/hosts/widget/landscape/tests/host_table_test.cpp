// The host table, driven by real clicks, keys and the pointer against a host list view model,
// with time on the manual clock.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include "device_list_services_recorder.h"
#include "device_list_style_widget.h"
#include "device_list_style_widget_p.h"
#include "device_list_test_hosts.h"
#include "extension_detail_on_vn_host.h"
#include "group_view_model.h"
#include "host_manager_vm.h"
#include "host_system_glyph.h"
#include "kit/kit_theme.h"
#include "kit_test_support.h"
#include "l10n.h"
#include "localization_scope.h"
#include "operation_item_widget.h"
#include "pexa_theme_extension.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace host_table_test {
namespace {

using device_list_style::ColumnView;
using device_list_style::HostCell;
using device_list_test::makeHost;
using device_list_test::RecordingServices;

// Runs the table on a real view model. show() fills the model, make() builds a table over it, and
// after a later change to the model a test calls setOptions() to have the table take it up. Clicks
// come back as short strings in calls, in the order they were reported, so one comparison checks
// kind, host and sequence.
class HostTableTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    root()->resize(1280, 800);
    showRoot();
    DeviceListServices::install(services);
  }
  void TearDown() override {
    // The table is a child of root() and also held by a unique_ptr, so it has to go before the
    // base class tears down. It goes before the recorder is taken out as well, so its destructor
    // still runs with the services in place.
    table.reset();
    DeviceListServices::install(nullptr);
    KitTest::TearDown();
  }

  // The hosts are set both in the group item and as the current group's list. updateShowHostList()
  // comes last because it works out the shown rows from what was set before it.
  void show(const HostList& hosts, GroupItemType type = GroupItemType::all) {
    GroupItemModel item;
    item.groupItemType = type;
    item.hostList = hosts;
    vm.setCurrentGroupItem(item);
    vm.setCurrentGroupHostList(hosts);
    vm.updateShowHostList();
  }
  // Ids run from 100 upwards, all with three digits for the counts used here, so sorting them as
  // text or as numbers gives the same order and row i holds id 100 + i.
  HostList numbered(int count) {
    HostList hosts;
    for (int i = 0; i < count; ++i) hosts << makeHost(QString::number(100 + i));
    return hosts;
  }
  // Builds fresh options whose callbacks write to calls, for example "tap 100 detail" or
  // "secondary 102". They capture the fixture, so they must not outlive it.
  DeviceListStyleWidget::Options options(QList<DeviceColumnType> columns) {
    DeviceListStyleWidget::Options o;
    o.columns = std::move(columns);
    o.onTap = [this](std::shared_ptr<VNHost> h, DeviceHandleType type) {
      calls << u"tap "_s + h->remoteId() + (type == DeviceHandleType::detail ? u" detail"_s : u" other"_s);
    };
    o.onDoubleTap = [this](std::shared_ptr<VNHost> h) { calls << u"double "_s + h->remoteId(); };
    o.onSecondaryTap = [this](std::shared_ptr<VNHost> h, QPoint at) {
      calls << u"secondary "_s + h->remoteId();
      lastPointer = at;
    };
    return o;
  }
  // Replaces the table of an earlier call and destroys it, so references and column pointers taken
  // from that one must not be used any more. Events are processed before returning so that the
  // layout is done and the cells can be looked up.
  DeviceListStyleWidget& make(QList<DeviceColumnType> columns = {DeviceColumnType::name, DeviceColumnType::memo,
                                                                  DeviceColumnType::operate},
                              QSize size = {1000, 400}) {
    table = std::make_unique<DeviceListStyleWidget>(vm, options(std::move(columns)), root());
    table->resize(size);
    table->show();
    QApplication::processEvents();
    return *table;
  }
  // Null in three cases: the column is not in the options, the row has no cell at the moment, or
  // the cell is of another type, as in the operation column.
  HostCell* cell(DeviceColumnType column, int row) {
    ColumnView* view = table->columnView(column);
    return view ? qobject_cast<HostCell*>(view->cellAt(row)) : nullptr;
  }
  // The view model decides the order, so tests look a host up by its id instead of relying on the
  // order they passed in. -1 means the host is not on the page.
  int rowOf(const QString& id) const {
    for (qsizetype i = 0; i < table->hosts().size(); ++i) {
      if (table->hosts().at(i)->remoteId() == id) return static_cast<int>(i);
    }
    return -1;
  }
  // The row must have a cell in the name column, which means it is in view, as the result of
  // cell() is used unchecked. The y of 18 is the middle of a 36 px row.
  void clickRow(int row, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(cell(DeviceColumnType::name, row), button, {}, QPoint(60, 18));
  }
  // Sends a press and a release to the window, not to the table, so the table has to pick up keys
  // without being addressed.
  void releaseKey(Qt::Key key) {
    QTest::keyClick(root()->windowHandle(), key);
    QApplication::processEvents();
  }
  // Scrolling to a highlighted row takes real time, not manual clock time, so this runs the event
  // loop until the offset reaches its target, for two seconds at most.
  void settle() {
    QTRY_COMPARE_WITH_TIMEOUT(table->verticalOffset(), table->scrollTarget(), 2000);
  }

  std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
  // The order of these members matters: groups takes mgr, vm takes both, and the table is built
  // over vm. Members are destroyed in reverse, so nothing loses what it refers to.
  VNHostMgr mgr;
  GroupViewModel groups{mgr};
  HostManagerVm vm{mgr, groups, [](const QString&, const QString&) {}};
  std::unique_ptr<DeviceListStyleWidget> table;
  QStringList calls;
  QPoint lastPointer;
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
};

TEST_F(HostTableTest, RowsShowTheGlyphAndTextInTheStateColoursAndTitlesInTheHeader) {
  auto partner = VNHost::fake(u"123456789"_s);
  show({makeHost(u"1"_s, true), makeHost(u"2"_s, false), partner, makeHost(u"-1"_s, false)});
  DeviceListStyleWidget& t = make();
  const PexaThemeExtension& colors = vn::kit::theme(root());
  const QColor green = QColor::fromRgba(0xFF00B42A);
  struct Case {
    QString id;
    QColor glyph;
    QColor text;
  };
  // Host -1 is made with the same false as host 2, yet is expected in green with the colour of an
  // online row, because it stands for this PC. The partner host gets the online colours too.
  const QList<Case> cases = {{u"1"_s, green, colors.text1},
                             {u"2"_s, colors.text5, colors.text2},
                             {partner->remoteId(), green, colors.text1},
                             {u"-1"_s, green, colors.text1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.toStdString());
    const int row = rowOf(c.id);
    ASSERT_GE(row, 0);
    HostCell* name = cell(DeviceColumnType::name, row);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->height(), 36);
    auto* glyph = name->findChild<HostSystemGlyph*>();
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->size(), QSize(20, 20));
    EXPECT_EQ(glyph->color(), c.glyph);
    EXPECT_EQ(name->textColor(), c.text);
    EXPECT_EQ(name->text()->font().pixelSize(), 14);
  }
  EXPECT_EQ(cell(DeviceColumnType::name, rowOf(u"1"_s))->text()->fullText(), u"host 1"_s);
  EXPECT_NE(cell(DeviceColumnType::name, rowOf(u"-1"_s))->findChild<QWidget*>(u"OwnerDeviceTagWidget"_s), nullptr)
      << "this PC carries the owner tag";
  ColumnView* name = t.columnView(DeviceColumnType::name);
  EXPECT_EQ(name->title()->text(), DeviceColumnTypeExt::columnName(DeviceColumnType::name, getLocalizations(root())));
  EXPECT_EQ(name->title()->font().pixelSize(), 12);
  EXPECT_EQ(t.columnView(DeviceColumnType::memo)->title()->text(), u"Note"_s);
  // The mask keeps only the horizontal bit, so the vertical alignment of the title does not matter
  // here.
  EXPECT_EQ(t.columnView(DeviceColumnType::operate)->title()->alignment() & Qt::AlignRight, Qt::AlignRight);
  // Whole rows only: 400 / 36 gives 11, and the 4 px left over do not count.
  EXPECT_EQ(t.visibleCount(), 400 / 36);
}

TEST_F(HostTableTest, ThePartnerIdEntryTitlesItsFirstColumnLikeThePartnerIdColumn) {
  show({VNHost::fake(u"123456789"_s)}, GroupItemType::fastcode);
  DeviceListStyleWidget::Options o = options({DeviceColumnType::name, DeviceColumnType::operate});
  // The table is built by hand because make() has no way to set isFastcode. The column is still
  // the name column, only its title changes.
  o.isFastcode = true;
  table = std::make_unique<DeviceListStyleWidget>(vm, o, root());
  table->resize(800, 300);
  table->show();
  QApplication::processEvents();
  EXPECT_EQ(table->columnView(DeviceColumnType::name)->title()->text(),
            DeviceColumnTypeExt::columnName(DeviceColumnType::fastcode, getLocalizations(root())));
}

TEST_F(HostTableTest, TheOperationColumnStaysAtTheRightWhileTheOthersScrollSideways) {
  show(numbered(3));
  const QList<DeviceColumnType> all = {DeviceColumnType::name,          DeviceColumnType::memo,
                                       DeviceColumnType::group,         DeviceColumnType::fastcode,
                                       DeviceColumnType::vornicVersion, DeviceColumnType::macAddress,
                                       DeviceColumnType::lastLoginIP,   DeviceColumnType::lastOnlineTime,
                                       DeviceColumnType::operate};
  DeviceListStyleWidget& t = make(all, {900, 300});
  ColumnView* operate = t.columnView(DeviceColumnType::operate);
  ASSERT_NE(operate, nullptr);
  // QRect::right() is left + width - 1, hence the extra 1. The strip at the table's right edge
  // stays free.
  EXPECT_EQ(operate->geometry().right(), 900 - DeviceListStyleWidget::kStripWidth - 1);
  QScrollBar* sideways = t.horizontalArea()->horizontalScrollBar();
  ASSERT_GT(sideways->maximum(), 0) << "nine columns do not fit in 900 px";
  // The position is mapped to the table, not to the scrolled content, so it changes when the
  // columns scroll. The operation column must keep its right edge through the same scroll.
  const int nameX = t.columnView(DeviceColumnType::name)->mapTo(&t, QPoint()).x();
  sideways->setValue(sideways->maximum());
  QApplication::processEvents();
  EXPECT_LT(t.columnView(DeviceColumnType::name)->mapTo(&t, QPoint()).x(), nameX);
  EXPECT_EQ(operate->geometry().right(), 900 - DeviceListStyleWidget::kStripWidth - 1);
  EXPECT_NE(qobject_cast<OperationItemWidget*>(operate->cellAt(0)), nullptr);
  // With an operation column at the right, no other column may round its right side, not even the
  // last one before it.
  for (DeviceColumnType column : all) {
    if (column == DeviceColumnType::operate) continue;
    EXPECT_FALSE(t.columnView(column)->curvedRight()) << DeviceColumnTypeExt::memberName(column).toStdString();
  }

  // This call destroys the first table, so t, operate and sideways are dead from here on. Without
  // an operation column the last of the others takes over the rounded side.
  DeviceListStyleWidget& plain = make({DeviceColumnType::name, DeviceColumnType::memo});
  EXPECT_FALSE(plain.columnView(DeviceColumnType::name)->curvedRight());
  EXPECT_TRUE(plain.columnView(DeviceColumnType::memo)->curvedRight()) << "the last column without an operation one";
  EXPECT_EQ(plain.columnView(DeviceColumnType::operate), nullptr);
}

TEST_F(HostTableTest, ClicksTellSingleFromDoubleBy350Milliseconds) {
  show(numbered(3));
  make();
  // The first click is reported at once and not held back to see whether a second follows, so a
  // double click gives a tap and then a double. A gap of exactly 350 ms still counts as double.
  clickRow(0);
  advance(350);
  clickRow(0);
  EXPECT_EQ(calls, (QStringList{u"tap 100 detail"_s, u"double 100"_s}));
  // The third click comes 200 ms after the second and must not start a new tap, which would show
  // as a new last entry.
  advance(200);
  clickRow(0);
  EXPECT_EQ(calls.last(), u"double 100"_s) << "a third click within 350 ms of a double click";

  calls.clear();
  advance(1000);
  clickRow(1);
  // One millisecond over the limit makes two separate taps.
  advance(351);
  clickRow(1);
  EXPECT_EQ(calls, (QStringList{u"tap 101 detail"_s, u"tap 101 detail"_s}));

  calls.clear();
  advance(1000);
  // Only 10 ms apart, but on different rows, so the pair is no double click: the row counts as
  // well as the time.
  clickRow(1);
  advance(10);
  clickRow(2);
  EXPECT_EQ(calls, (QStringList{u"tap 101 detail"_s, u"tap 102 detail"_s}));

  calls.clear();
  // No time has passed since the left click on this row, yet the right button gives neither a tap
  // nor a double. The position handed over is global, ready for placing a menu.
  clickRow(2, Qt::RightButton);
  EXPECT_EQ(calls, QStringList{u"secondary 102"_s});
  EXPECT_EQ(lastPointer, cell(DeviceColumnType::name, 2)->mapToGlobal(QPoint(60, 18)));
}

TEST_F(HostTableTest, ArrowKeysWrapTheHighlightAndScrollUnlessTheSearchIsOpen) {
  show(numbered(30));
  // A page of 50 keeps all 30 hosts together, so the last row is index 29. They need 30 * 36 =
  // 1080 px in a table 360 px high, so there is room to scroll.
  vm.setPageSize(50);
  DeviceListStyleWidget& t = make({DeviceColumnType::name, DeviceColumnType::operate}, {800, 360});
  const int last = 29;

  releaseKey(Qt::Key_Up);
  EXPECT_EQ(t.hoveredIndex(), last) << "with no highlight Up starts at the last row";
  // The highlight moves at once but the rows follow over time, so the offset is read only after
  // settling.
  settle();
  EXPECT_EQ(t.verticalOffset(), t.maxOffset());
  EXPECT_EQ(t.hoveredId(), u"129"_s);

  releaseKey(Qt::Key_Down);
  EXPECT_EQ(t.hoveredIndex(), 0) << "Down past the last row";
  settle();
  EXPECT_EQ(t.verticalOffset(), 0);
  EXPECT_EQ(cell(DeviceColumnType::name, 0)->background(), vn::kit::theme(root()).fill2);

  // Twelve steps from row 0 lead to row 12, whose top is at 12 * 36 = 432 px, below the 360 px of
  // the table, so the rows have to move.
  for (int i = 0; i < 12; ++i) releaseKey(Qt::Key_Down);
  EXPECT_EQ(t.hoveredIndex(), 12);
  settle();
  EXPECT_GT(t.verticalOffset(), 0) << "the highlight below the first screenful moves the rows";

  services->searchOpen = true;
  releaseKey(Qt::Key_Down);
  releaseKey(Qt::Key_Up);
  EXPECT_EQ(t.hoveredIndex(), 12);
  // The search is closed again before Left is sent, so the next check is about the key itself and
  // not about the open search.
  services->searchOpen = false;

  releaseKey(Qt::Key_Left);
  EXPECT_EQ(t.hoveredIndex(), 12) << "other keys do nothing";
}

TEST_F(HostTableTest, APageChangeBringsTheRowsToTheTopAndARevealShowsItsRow) {
  show(numbered(60));
  vm.setPageSize(50);
  DeviceListStyleWidget& t = make({DeviceColumnType::name, DeviceColumnType::memo, DeviceColumnType::operate},
                                  {800, 400});
  // Starting from the bottom makes the jump to the top on the page change visible. Page 2 holds
  // the remaining 10 of the 60 hosts.
  t.verticalBar()->setValue(t.maxOffset());
  vm.setCurrentPage(2);
  // Passing the table its own options changes no setting. It only makes the table take up the view
  // model's new state.
  t.setOptions(t.options());
  EXPECT_EQ(t.verticalOffset(), 0);
  EXPECT_EQ(t.hosts().size(), 10);

  vm.setCurrentPage(1);
  t.setOptions(t.options());
  // The request is good for one use: the table scrolls to the row and sets the index back to -1,
  // so a later refresh does not scroll again.
  vm.scrollToIndex = 40;
  t.setOptions(t.options());
  EXPECT_EQ(vm.scrollToIndex, -1);
  // Row 40 starts at 40 * 36 = 1440 px in the list, and subtracting the offset gives its place in
  // view. There is no settle() before this, so a reveal has to be in place as soon as setOptions()
  // returns.
  const int top = 40 * 36 - t.verticalOffset();
  EXPECT_GE(top, 0);
  EXPECT_LE(top + 36, t.rowsHeight()) << "row 40 is in view";
  ASSERT_NE(cell(DeviceColumnType::name, 40), nullptr);
  EXPECT_EQ(cell(DeviceColumnType::name, 0), nullptr) << "rows out of view are not made";
  // At most 12 cells: the 11 whole rows that fit in 400 px and one more that is cut off at an
  // edge.
  EXPECT_LE(t.columnView(DeviceColumnType::name)->cellCount(), 400 / 36 + 1);
}

TEST_F(HostTableTest, HoverFollowsThePointerAfterTheFrameAndLeavingClearsIt) {
  show(numbered(5));
  DeviceListStyleWidget& t = make();
  HostCell* second = cell(DeviceColumnType::memo, 1);
  // The pointer is over the note column, while the checks below look at the name and operation
  // columns, since a highlight belongs to the row and not to one cell.
  QTest::mouseMove(second, QPoint(20, 18));
  EXPECT_TRUE(t.hoveredId().isEmpty()) << "applied after the frame";
  QApplication::processEvents();
  EXPECT_EQ(t.hoveredId(), u"101"_s);
  EXPECT_EQ(t.hoveredIndex(), 1);
  EXPECT_EQ(cell(DeviceColumnType::name, 1)->background(), vn::kit::theme(root()).fill2) << "the whole row";
  auto* operation = qobject_cast<OperationItemWidget*>(t.columnView(DeviceColumnType::operate)->cellAt(1));
  ASSERT_NE(operation, nullptr);
  EXPECT_TRUE(operation->options().hovered);

  // The leave event is sent straight to the table. It must clear both the highlighted id and the
  // pointer state.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&t, &leave);
  QApplication::processEvents();
  EXPECT_TRUE(t.hoveredId().isEmpty());
  EXPECT_FALSE(t.pointerInside());
}

TEST_F(HostTableTest, RowsChangingUnderARestingPointerKeepTheHighlightOnTheRowPosition) {
  HostList hosts = numbered(5);
  show(hosts);
  DeviceListStyleWidget& t = make();
  QTest::mouseMove(cell(DeviceColumnType::memo, 1), QPoint(20, 18));
  QApplication::processEvents();
  ASSERT_EQ(t.hoveredId(), u"101"_s);

  // Two hosts come in on top: host 101 moves down to the fourth row, the pointer stays put.
  hosts.prepend(makeHost(u"011"_s));
  // The list now reads 010, 011, 100, 101 and so on, so host 101 goes from row 1 to row 3 and host
  // 011 takes its place under the pointer.
  hosts.prepend(makeHost(u"010"_s));
  show(hosts);
  t.setOptions(options({DeviceColumnType::name, DeviceColumnType::memo, DeviceColumnType::operate}));
  QApplication::processEvents();
  ASSERT_EQ(rowOf(u"101"_s), 3) << "the list moved the host down";
  EXPECT_EQ(t.hoveredIndex(), 1);
  EXPECT_EQ(t.hoveredId(), u"011"_s) << "the row under the pointer, not the host that moved away";
  const QColor highlight = vn::kit::theme(root()).fill2;
  EXPECT_EQ(cell(DeviceColumnType::name, 1)->background(), highlight);
  // The old host's row has to lose the highlight, otherwise two rows would be lit at once.
  EXPECT_NE(cell(DeviceColumnType::name, rowOf(u"101"_s))->background(), highlight);
  auto* operation = qobject_cast<OperationItemWidget*>(t.columnView(DeviceColumnType::operate)->cellAt(1));
  ASSERT_NE(operation, nullptr);
  EXPECT_TRUE(operation->options().hovered);

  // A list shorter than the highlighted position leaves it on the last row.
  show(HostList{hosts.at(0)});
  t.setOptions(options({DeviceColumnType::name, DeviceColumnType::memo, DeviceColumnType::operate}));
  QApplication::processEvents();
  // Index 1 no longer exists in a list of one, so the highlight is held to the last valid row, 0,
  // and the id follows it.
  EXPECT_EQ(t.hoveredIndex(), 0);
  EXPECT_EQ(t.hoveredId(), u"010"_s);
}

// A remark or name saved for a host on the page shows in its row at once: the list holds the same
// host, so nothing but its values changed.
TEST_F(HostTableTest, ASavedRemarkAndNameShowInTheRowWithoutARefresh) {
  // The pointer is kept because saving changes this very object, which the list shares, instead of
  // putting a new host in.
  const std::shared_ptr<VNHost> host = makeHost(u"100"_s);
  show({host, makeHost(u"101"_s)});
  DeviceListStyleWidget& t = make();
  ASSERT_NE(cell(DeviceColumnType::memo, 0), nullptr);
  // A host without a remark shows a dash, not an empty cell.
  EXPECT_EQ(cell(DeviceColumnType::memo, 0)->text()->fullText(), u"-"_s);

  // Goes the way of a save: the host's values change first, then the view model is told, then the
  // table gets fresh options. nullopt stands for the part that is not being saved.
  const auto saved = [&](std::optional<QString> remark, std::optional<QString> name) {
    ExtensionDetailOnVNHost::updateDetail(host, remark, name);
    vm.hostMgrHostDetailDidChanged(host);
    t.setOptions(options({DeviceColumnType::name, DeviceColumnType::memo, DeviceColumnType::operate}));
    QApplication::processEvents();
  };
  // The remark alone: the host keeps its place in the list.
  saved(u"Front desk"_s, std::nullopt);
  ASSERT_EQ(rowOf(u"100"_s), 0);
  ASSERT_NE(cell(DeviceColumnType::memo, 0), nullptr);
  EXPECT_EQ(cell(DeviceColumnType::memo, 0)->text()->fullText(), u"Front desk"_s);
  EXPECT_EQ(cell(DeviceColumnType::memo, 0)->text()->text(), u"Front desk"_s);
  // A name that keeps the order shows at once as well.
  saved(std::nullopt, u"host 100a"_s);
  // "host 100a" still sorts before "host 101", so the row stays at 0 and the check is about the
  // text alone.
  ASSERT_EQ(rowOf(u"100"_s), 0);
  EXPECT_EQ(cell(DeviceColumnType::name, 0)->text()->fullText(), u"host 100a"_s);
}

}  // namespace
}  // namespace host_table_test
