// The path bar, its overflow popup and the folder chooser, driven through their widgets: what the
// bar shows for the drives root and a deep folder, what it reports for taps and typed paths, when
// it leaves edit mode; the popup's rows and hover flags; the chooser's size, marks and names.

#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include "file_name_localizer.h"
#include "file_path_ellipsis_list_widget.h"
#include "file_path_widget.h"
#include "file_views_fixture.h"
#include "file_workspace.h"
#include "path_list_select.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::fileAt;

// Collects what the bars report. Both lists gather the reports of every bar a test builds, so
// tests that build one per round clear `records` first. The handlers capture the fixture, so no
// bar may outlive it.
class PathBarTest : public vn::test::FileViewsTest {
 protected:
  QList<FileListHandleModel> records;
  QList<bool> editStates;

  // An editable Windows bar with every report collected. It sets no dropdown action; the test that
  // needs one adds it to the returned options.
  FilePathWidget::Options windowsBar(QStringList pathList) {
    return {.separator = u"\\"_s,
            .pathList = std::move(pathList),
            .onHandle = [this](const FileListHandleModel& record) { records << record; },
            .canEdit = true,
            .showDropdownButton = true,
            .autoEllipsis = true,
            .isWindowsPath = true,
            .systemType = SystemType::windows,
            .onEditStateChanged = [this](bool editing) { editStates << editing; }};
  }

  // The bar is a child of `root()` but is owned by the returned pointer, so it goes at the end of
  // the test's scope or loop round. The width matters to the tests on collapsing: 600 leaves short
  // paths whole, 400 is too little for ten long parts.
  std::unique_ptr<FilePathWidget> bar(FilePathWidget::Options options, int width = 600) {
    auto made = std::make_unique<FilePathWidget>(std::move(options), root());
    made->setGeometry(10, 10, width, FilePathWidget::kHeight);
    made->show();
    return made;
  }

  // Types `text` into the open field over what it shows and presses Enter.
  static void submit(FilePathWidget& bar, const QString& text) {
    // Selecting all makes the first key replace the shown path instead of adding to it.
    bar.editField()->selectAll();
    if (text.isEmpty()) {
      // Typing an empty text would press no key and leave the old path in place, so the selection
      // is deleted explicitly.
      QTest::keyClick(bar.editField(), Qt::Key_Backspace);
    } else {
      QTest::keyClicks(bar.editField(), text);
    }
    QTest::keyClick(bar.editField(), Qt::Key_Return);
  }

  // Filters by type, because opening the field adds an `onStartEditPath` record of its own and the
  // raw list mixes that with the paths sent.
  QList<FileListHandleModel> recordsOf(FileListHandleType type) const {
    QList<FileListHandleModel> found;
    for (const FileListHandleModel& record : records) {
      if (record.type == type) found << record;
    }
    return found;
  }

  // Ten parts with depths 0 to 9, long enough that they cannot all fit in a 400 px bar.
  static QStringList tenSegments() {
    QStringList segments{u"C:"_s};
    for (int i = 1; i < 10; ++i) segments << u"Project folder number %1 with a long name"_s.arg(i);
    return segments;
  }
};

TEST_F(PathBarTest, TheDrivesRootShowsThisPcAndOpensTheFieldOnlyFromTheEmptyBar) {
  // The window must be shown before the checks on visibility and focus below: a child of a hidden
  // window is neither visible nor focused.
  showRoot();
  auto b = bar(windowsBar({u"#drives"_s}));
  ASSERT_EQ(b->shownItems().size(), 1);
  // The item's title stays the key "#drives"; only its displayed text is "This PC".
  EXPECT_EQ(b->displayText(b->shownItems()[0]), u"This PC"_s);
  ASSERT_EQ(b->itemViews().size(), 1);
  QWidget* item = b->itemViews()[0];

  // Depth 0: tapping it neither edits nor reports.
  click(item);
  EXPECT_FALSE(b->isEditing());
  EXPECT_TRUE(records.isEmpty());

  // The empty part of the bar.
  click(b->itemsView()->viewport(), QPoint(b->rowWidth() - 4, 14));
  ASSERT_TRUE(b->isEditing());
  EXPECT_TRUE(b->editField()->isVisible());
  EXPECT_TRUE(b->editField()->hasFocus());
  // The field opens with the displayed name, not the key, so what is submitted has to be turned
  // back into "#drives".
  EXPECT_EQ(b->editField()->text(), u"This PC"_s);
  EXPECT_EQ(recordsOf(FileListHandleType::onStartEditPath).size(), 1);
  EXPECT_EQ(editStates, QList<bool>{true});

  // Submitting "This PC" at the drives root sends nothing but closes the field, telling the owner.
  QTest::keyClick(b->editField(), Qt::Key_Return);
  EXPECT_FALSE(b->isEditing());
  // "This PC" stands for the folder already shown, so no path goes out, yet the second edit state
  // must still reach the owner.
  EXPECT_TRUE(recordsOf(FileListHandleType::onEditPath).isEmpty());
  EXPECT_EQ(editStates, (QList<bool>{true, false}));
}

TEST_F(PathBarTest, TypedPathsAreNormalisedAndOnlyANewPathIsSent) {
  showRoot();
  const struct {
    const char* typed;
    // The path expected in the `onEditPath` record; no value means that nothing may be sent. The
    // drives key in front of a real path is cut off, so "#drivesE:\data" gives "E:\data", but
    // alone or with just a backslash it stays "#drives".
    std::optional<QString> sent;
  } cases[] = {
      {"This PC", u"#drives"_s},
      {"#drives", u"#drives"_s},
      {"#drives\\D:", u"D:"_s},
      {"#drives\\", u"#drives"_s},
      {"#drivesE:\\data", u"E:\\data"_s},
      {"D:\\tools", u"D:\\tools"_s},
      {"", std::nullopt},
      {"C:\\Users", std::nullopt},  // the folder shown
  };
  for (const auto& c : cases) {
    // The records outlive the bar of each round, so those of the case before must go.
    records.clear();
    auto b = bar(windowsBar({u"#drives"_s, u"C:"_s, u"Users"_s}));
    // A tap on the last item opens the field, which shows the path without the drives head.
    click(b->itemViews().last());
    ASSERT_TRUE(b->isEditing()) << c.typed;
    EXPECT_EQ(b->editField()->text(), u"C:\\Users"_s);
    // The drives head leaves the path list while the field is open, which is why the field reads
    // "C:\Users" and not "#drives\C:\Users".
    EXPECT_EQ(b->pathList(), (QStringList{u"C:"_s, u"Users"_s}));
    submit(*b, QString::fromUtf8(c.typed));
    const QList<FileListHandleModel> sent = recordsOf(FileListHandleType::onEditPath);
    if (c.sent) {
      ASSERT_EQ(sent.size(), 1) << c.typed;
      // `path` is optional as well; comparing it with the expected text also fails when the record
      // carries none.
      EXPECT_EQ(sent[0].path, *c.sent) << c.typed;
    } else {
      EXPECT_TRUE(sent.isEmpty()) << c.typed;
    }
    // The head is back in the items once the bar shows them again.
    EXPECT_FALSE(b->isEditing());
    // The old parts are expected even after "D:\tools" was sent: the bar only reports the wish,
    // and it is the owner who moves it by passing new options.
    EXPECT_EQ(b->pathList(), (QStringList{u"#drives"_s, u"C:"_s, u"Users"_s})) << c.typed;
    EXPECT_EQ(b->shownItems().first().title, u"#drives"_s);
  }
}

TEST_F(PathBarTest, TheFieldRefusesThe1025thCharacter) {
  showRoot();
  auto b = bar(windowsBar({u"C:"_s, u"Users"_s}));
  click(b->itemViews().last());
  ASSERT_TRUE(b->isEditing());
  // The text is set to one character under the limit. With the cursor at the end, "b" becomes the
  // 1024th character and "c" is refused, so the text ends in "ab".
  b->editField()->setText(QString(1023, u'a'));
  b->editField()->end(false);
  QTest::keyClicks(b->editField(), u"bc"_s);
  EXPECT_EQ(b->editField()->text().size(), 1024);
  EXPECT_TRUE(b->editField()->text().endsWith(u"ab"_s));
}

// Walks through the ways out of edit mode. Each opening tolerates one update from the owner,
// provided the path does not get deeper; the next one closes the field. Losing the focus and
// `setEditing(false)` close it too.
TEST_F(PathBarTest, EditModeEndsOnADeeperFolderALostFocusAndAnOwnersUpdate) {
  showRoot();
  auto b = bar(windowsBar({u"C:"_s, u"Users"_s}));
  click(b->itemViews().last());
  ASSERT_TRUE(b->isEditing());
  // The owner's first update after the bar opened the field keeps it open...
  b->setOptions(windowsBar({u"C:"_s, u"Users"_s}));
  EXPECT_TRUE(b->isEditing());
  // ...but a folder one level deeper closes it.
  b->setOptions(windowsBar({u"C:"_s, u"Users"_s, u"Public"_s}));
  EXPECT_FALSE(b->isEditing());
  EXPECT_EQ(b->shownItems().size(), 3);

  // Any later update from the owner ends editing too.
  click(b->itemViews().last());
  ASSERT_TRUE(b->isEditing());
  b->setOptions(windowsBar({u"C:"_s, u"Users"_s, u"Public"_s}));
  // The allowance starts afresh with each opening: this update is the first since the click above,
  // so the field is still open, and the one after it ends the edit.
  EXPECT_TRUE(b->isEditing());
  b->setOptions(windowsBar({u"C:"_s, u"Users"_s}));
  EXPECT_FALSE(b->isEditing());

  // Losing the focus gives the edit up without telling the owner through its handler; the
  // shared value still reports the change.
  click(b->itemViews().last());
  ASSERT_TRUE(b->isEditing());
  // The openings and closings above have filled the list; only what the lost focus reports may
  // count.
  editStates.clear();
  QList<bool> values;
  QObject::connect(b.get(), &FilePathWidget::editingChanged, root(), [&values](bool editing) { values << editing; });
  b->editField()->clearFocus();
  EXPECT_FALSE(b->isEditing());
  EXPECT_TRUE(editStates.isEmpty());
  // The signal fires where the handler stays silent, so code that must learn of every end of
  // editing has to listen to `editingChanged`.
  EXPECT_EQ(values, QList<bool>{false});
  // The owner may switch it itself.
  b->setEditing(true);
  // Asks for visibility relative to the bar, so the answer does not depend on the window around
  // it.
  EXPECT_TRUE(b->editField()->isVisibleTo(b.get()));
  b->setEditing(false);
  // The first false is the lost focus; true and the last false come from the two `setEditing`
  // calls.
  EXPECT_EQ(values, (QList<bool>{false, true, false}));
  EXPECT_TRUE(recordsOf(FileListHandleType::onEditPath).isEmpty());
}

TEST_F(PathBarTest, TheTrailingButtonKeepsEditingOnlyWhenItsActionSaysSo) {
  showRoot();
  for (const bool keep : {false, true}) {
    int taps = 0;
    FilePathWidget::Options options = windowsBar({u"C:"_s, u"Users"_s});
    // `taps` is captured by reference. It is declared before the bar in the loop body, so it is
    // still there when the bar is destroyed.
    options.onDropdownTap = [&taps, keep] {
      ++taps;
      return keep;
    };
    auto b = bar(std::move(options));
    ASSERT_TRUE(b->dropdownButton()->isVisible());
    // The button starts where the row of items ends, so a click on it cannot land on an item or on
    // the empty part of the row.
    EXPECT_GE(b->dropdownButton()->x(), b->rowWidth());
    click(b->itemViews().last());
    ASSERT_TRUE(b->isEditing());
    click(b->dropdownButton());
    EXPECT_EQ(taps, 1);
    // Whatever the action returned is the edit state afterwards: true keeps the field open, false
    // closes it.
    EXPECT_EQ(b->isEditing(), keep);
  }
}

TEST_F(PathBarTest, TapsOnItemsReportTheirPaths) {
  showRoot();
  const struct {
    bool strip;
    const char* tapped;
    const char* path;
  } cases[] = {{false, "C:", "#drives\\C:"}, {true, "C:", "C:"}, {true, "Users", "C:\\Users"}};
  for (const auto& c : cases) {
    records.clear();
    FilePathWidget::Options options = windowsBar({u"#drives"_s, u"C:"_s, u"Users"_s, u"Public"_s});
    options.stripDrivesHead = c.strip;
    auto b = bar(std::move(options));
    // Stripping the head shifts the positions, so the index is looked up: "C:" is at 1 with the
    // head and at 0 without it. This counts on one item view per part, with nothing collapsed at
    // this width.
    const int index = int(b->pathList().indexOf(QString::fromUtf8(c.tapped)));
    click(b->itemViews()[index]);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].type, FileListHandleType::onPathItem);
    EXPECT_EQ(records[0].path, QString::fromUtf8(c.path));
    EXPECT_FALSE(b->isEditing());
  }

  // A POSIX side: parts joined by "/" from the root, and the drives root named by the folder.
  records.clear();
  auto posix = bar({.separator = u"/"_s,
                    .pathList = {u"home"_s, u"me"_s, u"docs"_s},
                    .onHandle = [this](const FileListHandleModel& record) { records << record; },
                    .systemType = SystemType::linux});
  click(posix->itemViews()[1]);
  ASSERT_EQ(records.size(), 1);
  // The list holds no entry for the root itself; the leading "/" is put in front when the parts
  // are joined.
  EXPECT_EQ(records[0].path, u"/home/me"_s);
  auto linuxRoot = fileAt(u"/"_s, true);
  linuxRoot->fileName = u"Root"_s;
  auto drives = bar({.separator = u"/"_s, .pathList = {u"#drives"_s}, .systemType = SystemType::linux,
                     .currentItem = linuxRoot});
  // On this side the name of the drives root is taken from the current item, so "Root" is shown in
  // place of "This PC".
  EXPECT_EQ(drives->displayText(drives->shownItems()[0]), u"Root"_s);
}

TEST_F(PathBarTest, ALongPathCollapsesBehindAnEllipsisThatReportsTheDeepestHiddenFolder) {
  showRoot();
  const QStringList segments = tenSegments();
  auto b = bar(windowsBar(segments), 400);
  const QList<PathItemModel>& shown = b->shownItems();
  // An ellipsis and at least one real part are needed, since `shown[1]` is read below.
  ASSERT_GE(shown.size(), 2);
  EXPECT_TRUE(shown[0].isEllipsis);
  EXPECT_EQ(shown[0].title, u" ..."_s);
  // The deepest segments, in order, up to the last.
  EXPECT_EQ(shown.last().depth, 9);
  for (int i = 1; i < shown.size(); ++i) {
    EXPECT_FALSE(shown[i].isEllipsis);
    // Item 0 is the ellipsis, so the depths are compared from the second real part on; each must
    // follow the one before it without a gap.
    if (i > 1) {
      EXPECT_EQ(shown[i].depth, shown[i - 1].depth + 1);
    }
  }
  // The deepest part behind the ellipsis is the one just before the first visible part. If that
  // one had depth 8, parts 0 to 7 would be hidden and `mid(0, 8)` would give these eight.
  const int hiddenDeepest = shown[1].depth - 1;
  ASSERT_GE(hiddenDeepest, 0);
  EXPECT_EQ(shown[0].paths, segments.mid(0, hiddenDeepest + 1));
  // Nothing is wider than 30 % of the row, and the row fits.
  for (const PathItemModel& item : b->state().pathItems) EXPECT_LE(item.width(), 0.3 * b->rowWidth() + 0.01);
  // The placed items fit beside the room kept for the first one, and one more would not.
  double placed = b->state().pathItems.first().width();
  // `state().pathItems` holds all the measured parts, hidden ones included. The sum starts with
  // the width of its first one, the room set aside, and adds the visible parts without the
  // ellipsis.
  for (int i = 1; i < shown.size(); ++i) placed += shown[i].width();
  EXPECT_LT(placed, b->rowWidth());
  // Together with the check above this pins the cut from both sides: what is shown stays below the
  // row width, and the next deeper hidden part would reach or pass it. A part that would fill the
  // row exactly counts as not fitting.
  EXPECT_GE(placed + b->state().pathItems[hiddenDeepest].width(), b->rowWidth());
  EXPECT_EQ(b->itemViews().size(), shown.size());

  click(b->itemViews()[0]);
  const QList<FileListHandleModel> sent = recordsOf(FileListHandleType::onEllipsisPathItem);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].path, segments.mid(0, hiddenDeepest + 1).join(u'\\'));
  // The model travels in a variant beside the joined path, so the owner can build the popup from
  // the hidden parts without splitting the text again.
  ASSERT_TRUE(sent[0].pathItem.canConvert<PathItemModel>());
  EXPECT_EQ(sent[0].pathItem.value<PathItemModel>().paths, shown[0].paths);
  EXPECT_TRUE(sent[0].pathItem.value<PathItemModel>().isEllipsis);
}

TEST_F(PathBarTest, WithoutAutoEllipsisTheRowScrollsInstead) {
  showRoot();
  FilePathWidget::Options options = windowsBar(tenSegments());
  options.autoEllipsis = false;
  auto b = bar(std::move(options), 400);
  EXPECT_EQ(b->shownItems().size(), 10);
  for (const PathItemModel& item : b->shownItems()) EXPECT_FALSE(item.isEllipsis);
  QScrollBar* scroll = b->itemsView()->horizontalScrollBar();
  // Without an overflow the wheel below could not move anything and the test would prove nothing.
  ASSERT_GT(scroll->maximum(), 0);
  QWidget* viewport = b->itemsView()->viewport();
  // The wheel turns vertically, two notches of 120 downwards, and the row has to turn that into a
  // horizontal scroll.
  QWheelEvent wheel(QPointF(20, 14), viewport->mapToGlobal(QPointF(20, 14)), {}, QPoint(0, -240), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
  EXPECT_GT(scroll->value(), 0);
}

TEST(PathItemModelText, WidthIsZeroUntilMeasuredAndTheTextFormNamesEveryField) {
  PathItemModel item;
  item.title = u"Users"_s;
  item.paths = {u"C:"_s, u"Users"_s};
  item.depth = 1;
  // An item not measured yet reads as width 0, while the text form keeps the difference and writes
  // null.
  EXPECT_EQ(item.width(), 0);
  EXPECT_EQ(item.toString(), u"PathItemModel{title: Users, paths: [C:, Users], depth: 1, isEllipsis: false, _width: null}"_s);
  item.setWidth(72.5);
  EXPECT_EQ(item.width(), 72.5);
}

class EllipsisListTest : public vn::test::FileViewsTest {
 protected:
  QStringList tapped;

  // Builds the model that a collapsed bar would report: the ellipsis title, the hidden parts from
  // the root down and the flag.
  FilePathEllipsisListWidget::Options listOf(QStringList paths, double maxHeight = 400) {
    PathItemModel item;
    item.title = PathItemModel::kEllipsisTitle;
    item.paths = std::move(paths);
    item.isEllipsis = true;
    return {.pathItem = item, .maxWidth = 300, .maxHeight = maxHeight,
            .onTap = [this](const QString& path) { tapped << path; }};
  }
};

TEST_F(EllipsisListTest, ListsTheHiddenPartsAndReportsTheChosenFolderJoinedBySlashes) {
  showRoot();
  FilePathEllipsisListWidget list(listOf({u"C:"_s, u"Users"_s, u"Public"_s}), root());
  list.move(10, 10);
  list.show();
  ASSERT_EQ(list.rows().size(), 3);
  // Three rows of 32 px and 16 px besides make 112.
  EXPECT_EQ(list.height(), 3 * 32 + 16);
  EXPECT_LE(list.width(), 300);
  click(list.rows()[1]);
  // Row 1 reports everything from the first part down to itself, joined by "/" even though the
  // parts are those of a Windows path.
  EXPECT_EQ(tapped, QStringList{u"C:/Users"_s});

  // This PC's POSIX side: the path starts at the root.
  FilePathEllipsisListWidget::Options rooted = listOf({u"home"_s, u"me"_s});
  // With this flag a "/" goes in front: row 1 of home and me gives "/home/me" instead of
  // "home/me".
  rooted.rootedPaths = true;
  FilePathEllipsisListWidget posix(rooted, root());
  EXPECT_EQ(posix.pathOfRow(1), u"/home/me"_s);
}

TEST_F(EllipsisListTest, NoModelOrNoPartsDrawsNothing) {
  // A list without a model and one whose model has no parts must behave alike: zero size and no
  // rows.
  FilePathEllipsisListWidget none({.onTap = [this](const QString& p) { tapped << p; }}, root());
  EXPECT_EQ(none.sizeHint(), QSize(0, 0));
  EXPECT_TRUE(none.rows().isEmpty());
  FilePathEllipsisListWidget empty(listOf({}), root());
  EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
  EXPECT_TRUE(empty.rows().isEmpty());
}

TEST_F(EllipsisListTest, AHoverFlagBelongsToItsRowIndexAcrossRebuilds) {
  showRoot();
  FilePathEllipsisListWidget list(listOf({u"C:"_s, u"Users"_s, u"Public"_s}), root());
  list.move(10, 10);
  list.show();
  // Keeps the address of the flag for row 1. The checks after the rebuild need the same storage,
  // so the flags must not move or be made anew when options are set.
  bool* flag = &list._getHoverNotifier(1);
  // The colour at rest, taken before any hover, is what the later pixels are compared with.
  const QRgb rest = pixel(list.rows()[1], QPoint(2, 2));
  hover(list.rows()[1]);
  EXPECT_TRUE(*flag);
  EXPECT_NE(pixel(list.rows()[1], QPoint(2, 2)), rest);
  unhover(list.rows()[1]);
  list.setOptions(listOf({u"C:"_s, u"Users"_s, u"Public"_s}));
  // The rows are asked for again after `setOptions`, but the flag is still the one held since the
  // start, and it is false because the pointer had left.
  EXPECT_EQ(&list._getHoverNotifier(1), flag);
  EXPECT_FALSE(*flag);
  EXPECT_EQ(pixel(list.rows()[1], QPoint(2, 2)), rest);

  // Many parts: cut to the height allowed, and the column scrolls.
  FilePathEllipsisListWidget tall(listOf(QStringList(20, u"Folder"_s), 200), root());
  tall.show();
  // Twenty rows of 32 px and 16 px besides would need 656, so the limit of 200 applies and the
  // rest is reached by scrolling.
  EXPECT_EQ(tall.height(), 200);
  EXPECT_GT(tall.scrollArea()->verticalScrollBar()->maximum(), 0);
}

class PathListSelectTest : public vn::test::FileViewsTest {
 protected:
  QList<RFileItem::Ptr> chosen;

  PathListSelect::Options chooser(QList<RFileItem::Ptr> items, bool isLocal, double maxHeight = 400) {
    // The two sides are cast to their common base so that both branches of the condition have one
    // type. The options keep only the address, so the list reads the controller's live workspace.
    FileWorkspace& workspace = isLocal ? static_cast<FileWorkspace&>(controller.local())
                                       : static_cast<FileWorkspace&>(controller.remote());
    return {.onSelect = [this](const RFileItem::Ptr& item) { chosen << item; },
            .items = std::move(items),
            .maxHeight = maxHeight,
            .isLocal = isLocal,
            .workspace = &workspace,
            .hostContext = &hostContext,
            .iconCache = &iconCache};
  }

  static QList<RFileItem::Ptr> folders(int count) {
    QList<RFileItem::Ptr> items;
    for (int i = 0; i < count; ++i) items << fileAt(u"C:\\Folder %1"_s.arg(i), true);
    return items;
  }
};

TEST_F(PathListSelectTest, HeightFollowsTheItemsUpToTheLimit) {
  showRoot();
  PathListSelect three(chooser(folders(3), true), root());
  // Three rows of 32 px make 96, which leaves 10 px for what surrounds them.
  EXPECT_EQ(three.height(), 106);
  PathListSelect twenty(chooser(folders(20), true, 300), root());
  // Twenty rows need 640 px, so the size hint stops at the limit of 300.
  twenty.resize(240, twenty.sizeHint().height());
  twenty.show();
  EXPECT_EQ(twenty.height(), 300);
  QScrollBar* scroll = twenty.scrollArea()->verticalScrollBar();
  EXPECT_GT(scroll->maximum(), 0);
  // Rows are made as they scroll into view.
  EXPECT_NE(twenty.rows()[0], nullptr);
  // The row list has an entry for each item from the start, but the entry stays null until that
  // row comes into view. Code that walks the rows has to check for null.
  EXPECT_EQ(twenty.rows()[19], nullptr);
  scroll->setValue(scroll->maximum());
  ASSERT_NE(twenty.rows()[19], nullptr);
  // Rows are placed by index at 32 px each, so the last one starts at 608 in the scrolled content
  // and takes the full viewport width.
  EXPECT_EQ(twenty.rows()[19]->geometry(), QRect(0, 19 * 32, twenty.scrollArea()->viewport()->width(), 32));
  click(twenty.rows()[19]);
  EXPECT_EQ(chosen.size(), 1);
}

TEST_F(PathListSelectTest, TheFolderShownIsMarkedAndTheDrivesRootOfAWindowsHostIsThisPc) {
  showRoot();
  host = vn::test::hostRunning(u"windows"_s);
  // Row 0 is the drives root, so pointing the remote workspace there marks it.
  controller.remote().currentPath = RFileItem::kDrives;
  const QList<RFileItem::Ptr> items{vn::test::drivesRootItem(), fileAt(u"C:"_s, true), fileAt(u"D:\\"_s, true)};
  PathListSelect list(chooser(items, false), root());
  list.resize(240, list.sizeHint().height());
  list.move(10, 10);
  list.show();
  EXPECT_EQ(list.nameOf(0), u"This PC"_s);
  EXPECT_TRUE(list.isCurrent(0));
  EXPECT_FALSE(list.isCurrent(1));

  // Hover moves from row to row; the marked row stays marked; leaving clears the highlight.
  const QRgb plain = pixel(list.rows()[2], QPoint(4, 4));
  // Row 2 is neither marked nor hovered and gives the plain colour; row 0 gives the marked one.
  // Both are read before the pointer enters anything.
  const QRgb marked = pixel(list.rows()[0], QPoint(4, 4));
  EXPECT_NE(marked, plain);
  hover(list.rows()[1]);
  EXPECT_EQ(list.hoveredItem(), items[1]);
  const QRgb hovered = pixel(list.rows()[1], QPoint(4, 4));
  EXPECT_NE(hovered, plain);
  unhover(list.rows()[1]);
  hover(list.rows()[2]);
  EXPECT_EQ(list.hoveredItem(), items[2]);
  // A row must fall back to its plain colour once the pointer has moved on, so no more than one
  // row is highlighted beside the marked one.
  EXPECT_EQ(pixel(list.rows()[1], QPoint(4, 4)), plain);
  EXPECT_EQ(pixel(list.rows()[0], QPoint(4, 4)), marked);
  unhover(list.rows()[2]);
  EXPECT_EQ(list.hoveredItem(), nullptr);

  click(list.rows()[2]);
  // Shared pointers are compared, so the very item passed in has to come back, not an equal copy.
  EXPECT_EQ(chosen, QList<RFileItem::Ptr>{items[2]});
  // A folder opened elsewhere moves the mark.
  controller.remote().currentPath = u"C:"_s;
  // Nothing was passed to the list again: `isCurrent` looks at the workspace's current path when
  // it is asked, and "C:" equals the full path of item 1.
  EXPECT_FALSE(list.isCurrent(0));
  EXPECT_TRUE(list.isCurrent(1));
}

TEST_F(PathListSelectTest, AHostOfUnknownPlatformGetsWindowsNames) {
  const QList<RFileItem::Ptr> items{vn::test::drivesRootItem(), fileAt(u"C:\\Users\\me\\Desktop"_s, true),
                                    fileAt(u"C:\\Users\\me\\Downloads"_s, true)};
  host = nullptr;
  PathListSelect unknown(chooser(items, false), root());
  host = vn::test::hostRunning(u"windows"_s);
  PathListSelect windows(chooser(items, false), root());
  for (int i = 0; i < items.size(); ++i) {
    EXPECT_EQ(unknown.nameOf(i), windows.nameOf(i)) << i;
    // Checked against the localizer too, so that two lists that were wrong in the same way would
    // not pass.
    EXPECT_EQ(unknown.nameOf(i), FileNameLocalizer::getLocalizedFolderName(items[i].get(), SystemType::windows));
  }
  EXPECT_EQ(unknown.nameOf(0), u"This PC"_s);
}

}  // namespace
