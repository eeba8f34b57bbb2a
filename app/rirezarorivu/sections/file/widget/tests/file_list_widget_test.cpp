// The file list pane driven through its real rows, strip and popups over the session's real
// browse commands, its records handed to the real dispatcher as the two-pane view will; and the
// title row above the panes in its states.

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "await_task.h"
#include "file_dialogs_fixture.h"
#include "file_item_attrs.h"
#include "file_list_header_widget.h"
#include "file_list_title_widget.h"
#include "file_list_widget.h"
#include "file_path_widget.h"
#include "file_workspace.h"
#include "model/file/r_file_item.h"
#include "path_list_select.h"
#include "rename_text_field.h"
#include "truncate_tooltip_text.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

using Events = QList<QPair<QString, QString>>;

class FileListPaneTest : public FileDialogsTest {
 protected:
  void SetUp() override {
    FileDialogsTest::SetUp();
    service->hostRecord = hostOn(u"windows"_s);
    QStringList names;
    for (int i = 0; i < 200; ++i) names << QString(u"f%1.txt"_s).arg(i, 3, 10, QChar(u'0'));
    names << u"sub/"_s;
    service->remote.insert(u"D:\\big"_s, listedFolder(u"D:\\big"_s, names));
    service->remote.insert(u"D:\\"_s, listedFolder(u"D:\\"_s, {u"big/"_s}));
    service->local.insert(u"/home/u"_s, listedFolder(u"/home/u"_s, {u"x.txt"_s, u"y.txt"_s, u"z.txt"_s}, u'/'));
    awaitTask(commands.open(FileSide::remote, u"D:\\big"_s));
    awaitTask(commands.open(FileSide::local, u"/home/u"_s));
    service->calls.clear();
  }
  void TearDown() override {
    delete pane;
    pane = nullptr;
    FileDialogsTest::TearDown();
  }

  // A pane wired as the two-pane view wires it: records to the dispatcher, selections to the
  // browse commands, the new-folder button to a placeholder.
  FileListWidget* makePane(bool isLocal, bool isActive = true) {
    FileListWidget::Options options;
    options.host = isLocal ? nullptr : service->hostRecord;
    options.isActive = isActive;
    options.isLocal = isLocal;
    options.parts = parts->parts();
    options.onHandle = [this, isLocal](const FileListHandleModel& model, const FileListRowLists*) {
      handled << model.type;
      if (model.type == FileListHandleType::onDoubleTapFileItem) doubleTapped << model.fileItem;
      parts->handleFileHandleCallback(model, isLocal);
    };
    options.onSelect = [this, isLocal](const RFileItem::Ptr& entry, bool isSingle) {
      commands.clearSelection(isLocal ? FileSide::remote : FileSide::local);
      commands.replaceSelection(entry, isLocal ? FileSide::local : FileSide::remote, true, isSingle);
    };
    options.onAddFolder = [this](bool local) {
      FileListHandleModel model;
      model.type = FileListHandleType::onAddFile;
      parts->handleFileHandleCallback(model, local);
    };
    options.onDragEnter = [this] { ++dragEnters; };
    pane = new FileListWidget(std::move(options), view);
    pane->setGeometry(0, 0, 600, 400);
    pane->show();
    settle();
    return pane;
  }
  void clickRow(int index, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* row = pane->rowWidget(index);
    ASSERT_NE(row, nullptr) << index;
    QTest::mouseClick(row, Qt::LeftButton, modifiers, QPoint(40, 18));
  }
  QList<int> selectedRows() const {
    QList<int> rows;
    for (int i = 0; i < pane->rows().values.size(); ++i) {
      if (pane->rows().values.at(i)) rows << i;
    }
    return rows;
  }
  void ctrlA() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, u"a"_s);
    QApplication::sendEvent(view, &press);
    settle();
  }

  FileListWidget* pane = nullptr;
  QList<FileListHandleType> handled;
  QList<RFileItem::Ptr> doubleTapped;
  int dragEnters = 0;
};

TEST_F(FileListPaneTest, TwoClicksUnder500MsAreADoubleClickAndOpenAFolder) {
  makePane(false);
  ASSERT_EQ(pane->rows().fileValues.size(), 201);
  EXPECT_EQ(pane->rows().fileValues.first()->fileName, u"sub"_s) << "folders first";
  clickRow(1);
  advance(500);
  clickRow(1);
  EXPECT_TRUE(doubleTapped.isEmpty()) << "500 ms apart: two single clicks";
  advance(499);
  clickRow(1);
  ASSERT_EQ(doubleTapped.size(), 1);
  EXPECT_EQ(doubleTapped[0]->fileName, u"f000.txt"_s);
  advance(10);
  clickRow(2);
  EXPECT_EQ(doubleTapped.size(), 1) << "another entry is never a double click";

  // A double click on the folder: the view opens it (the dispatcher's side of it is Q7's).
  advance(1000);
  clickRow(0);
  advance(100);
  clickRow(0);
  EXPECT_EQ(doubleTapped.size(), 2);
  EXPECT_EQ(doubleTapped.last()->fileName, u"sub"_s);
}

TEST_F(FileListPaneTest, ShiftExtendsFromTheAnchorAndCtrlKeepsASelectedEntry) {
  makePane(false);
  clickRow(2);
  advance(600);
  clickRow(5, Qt::ShiftModifier);
  EXPECT_EQ(selectedRows(), (QList<int>{2, 3, 4, 5}));
  EXPECT_EQ(controller.remote().selected.size(), 4);
  EXPECT_EQ(pane->anchorIndex(), 5);
  advance(600);
  clickRow(3, Qt::ControlModifier);
  EXPECT_TRUE(ExtensionViewModelOnRFileItem::isSelected(*pane->rows().fileValues.at(3))) << "Ctrl keeps it selected";
  EXPECT_EQ(selectedRows(), (QList<int>{2, 3, 4, 5}));
  advance(600);
  clickRow(7);
  EXPECT_EQ(selectedRows(), (QList<int>{7})) << "a plain click selects one";
}

TEST_F(FileListPaneTest, CtrlASelectsTheDisplayedRowsOfTheActivePaneOnly) {
  RFileItem::Ptr folder = controller.remote().currentItem;
  // Two hidden children: a Windows side reads the attribute bit.
  folder->items[0]->fileAttributes = 2;
  folder->items[1]->fileAttributes = 2;
  pane = makePane(false, false);
  ctrlA();
  EXPECT_TRUE(selectedRows().isEmpty()) << "the inactive pane does nothing";

  FileListWidget::Options options = pane->options();
  options.isActive = true;
  pane->setOptions(options);
  ASSERT_EQ(pane->rows().fileValues.size(), 199) << "hidden entries not shown";
  ctrlA();
  EXPECT_EQ(controller.remote().selected.size(), 199);
  EXPECT_FALSE(ExtensionViewModelOnRFileItem::isSelected(*folder->items[0])) << "a hidden child is never selected";
  EXPECT_FALSE(ExtensionViewModelOnRFileItem::isSelected(*folder->items[1]));

  controller.remote().setShowHidden(true);
  settle();
  ASSERT_EQ(pane->rows().fileValues.size(), 201);
  ctrlA();
  EXPECT_EQ(controller.remote().selected.size(), 201) << "shown hidden entries are selected too";
}

TEST_F(FileListPaneTest, AtTheDrivesRootOnlyRefreshWorks) {
  service->local.insert(u"#drives"_s, listedFolder(u"#drives"_s, {u"/"_s}, u'/'));
  auto drives = std::make_shared<RFileItem>();
  drives->fullPath = u"D:\\drives-full"_s;
  drives->specialName = RFileItem::kDrives;
  drives->isDir = true;
  auto disk = std::make_shared<RFileItem>();
  disk->fullPath = u"C:\\"_s;
  disk->fileName = u"C:"_s;
  disk->isDir = true;
  drives->items << disk;
  controller.remote().applyOpenSuccess(drives);
  controller.remote().currentPath = RFileItem::kDrives;
  makePane(false);
  EXPECT_TRUE(pane->refreshButton()->isActive());
  EXPECT_FALSE(pane->backButton()->isActive());
  EXPECT_FALSE(pane->newFolderButton()->isActive());
  pane->secondaryClickRow(0, QPointF(10, 10));
  pane->longPressRow(0, QPointF(10, 10));
  pane->secondaryClickEmpty(QPointF(10, 10));
  EXPECT_TRUE(handled.isEmpty()) << "no menu at the drives root";
  EXPECT_FALSE(pane->startRowDrag(0)) << "rows cannot be dragged";
  EXPECT_FALSE(pane->_onWillAcceptWithDetails(DragData{.isFromLocal = true, .fileList = {disk}}));
  EXPECT_EQ(dragEnters, 0);

  // The dropdown's drives-root entry opens its special name.
  controller.remote().dropdownItems = {drives};
  pane->onPathItemTap(drives);
  settle();
  EXPECT_EQ(controller.remote().currentPath, RFileItem::kDrives);
  EXPECT_TRUE(service->callsStarting(u"enumRemote D:"_s).isEmpty()) << "not its full path";
}

TEST_F(FileListPaneTest, NamingChecksTheJoinedLengthAndEscapeStillCreatesTheFolder) {
  makePane(false);
  QTest::mouseClick(pane->newFolderButton(), Qt::LeftButton);
  settle();
  ASSERT_NE(pane->renameField(), nullptr);
  auto* field = static_cast<RenameTextField*>(pane->renameField());
  EXPECT_EQ(field->text(), u"New Folder"_s);
  EXPECT_EQ(events.last(), qMakePair(u"远程主机_新建文件夹"_s, u""_s));

  // "D:\big" + "\" + name: 7 characters before the name.
  const QString longest(259 - 7, u'n');
  field->editor()->setText(longest + u'x');
  QTest::keyClick(field->editor(), Qt::Key_Return);
  settle();
  ASSERT_NE(alert(), nullptr) << "260 characters are refused";
  EXPECT_EQ(alert()->options().title, u"Rename Failed"_s);
  EXPECT_EQ(alertContent(), u"File name too long"_s);
  // The edit is abandoned as on a cancel: a placeholder is made under its name.
  EXPECT_EQ(service->callsStarting(u"create"_s), (QStringList{u"createRemote D:\\big\\New Folder"_s}));
  pressSure();
  EXPECT_EQ(alert(), nullptr);

  service->calls.clear();
  awaitTask(commands.refresh(FileSide::remote));
  QTest::mouseClick(pane->newFolderButton(), Qt::LeftButton);
  settle();
  field = static_cast<RenameTextField*>(pane->renameField());
  ASSERT_NE(field, nullptr);
  field->editor()->setText(longest);
  QTest::keyClick(field->editor(), Qt::Key_Return);
  settle();
  EXPECT_EQ(alert(), nullptr);
  EXPECT_EQ(service->callsStarting(u"create"_s), (QStringList{u"createRemote D:\\big\\"_s + longest}))
      << "259 characters are made";
}

TEST_F(FileListPaneTest, EscapeWhileNamingCreatesNewFolder) {
  makePane(false);
  QTest::mouseClick(pane->newFolderButton(), Qt::LeftButton);
  settle();
  auto* field = static_cast<RenameTextField*>(pane->renameField());
  ASSERT_NE(field, nullptr);
  QTest::keyClick(field->editor(), Qt::Key_Escape);
  settle();
  EXPECT_EQ(service->callsStarting(u"create"_s), (QStringList{u"createRemote D:\\big\\New Folder"_s}));
}

TEST_F(FileListPaneTest, APlaceholderSortedToRow40ScrollsTheListTo1440) {
  RFileItem::Ptr folder = controller.remote().currentItem;
  // Folders come first: 39 folders put the placeholder, "New Folder", at row 40 among them.
  for (int i = 0; i < 40; ++i) {
    auto sub = std::make_shared<RFileItem>();
    sub->fileName = QString(u"A%1"_s).arg(i, 2, 10, QChar(u'0'));
    sub->fullPath = u"D:\\big\\"_s + sub->fileName;
    sub->isDir = true;
    sub->isExist = true;
    folder->items << sub;
  }
  makePane(false);
  QTest::mouseClick(pane->newFolderButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(pane->scrollTarget(), 40);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pane->scrollPosition() == 1440; }, 3000)) << pane->scrollPosition();
}

TEST_F(FileListPaneTest, ADragCarriesTheSelectionOrTheEntryAloneAndNeverDropsOnItsOwnPane) {
  makePane(false);
  clickRow(1);
  advance(600);
  clickRow(2, Qt::ControlModifier);
  advance(600);
  clickRow(3, Qt::ControlModifier);
  const std::optional<DragData> three = pane->startRowDrag(2);
  ASSERT_TRUE(three);
  EXPECT_FALSE(three->isFromLocal);
  EXPECT_EQ(three->fileList.size(), 3);
  pane->resetDragFileState();

  advance(600);
  const std::optional<DragData> alone = pane->startRowDrag(6);
  ASSERT_TRUE(alone);
  ASSERT_EQ(alone->fileList.size(), 1);
  EXPECT_EQ(alone->fileList[0], pane->rows().fileValues.at(6));
  EXPECT_EQ(selectedRows(), (QList<int>{6})) << "the dragged entry becomes the selection";
  pane->resetDragFileState();

  EXPECT_TRUE(pane->_onWillAcceptWithDetails(*alone));
  EXPECT_EQ(dragEnters, 1);
  pane->_onAcceptWithDetails(*alone);
  settle();
  EXPECT_TRUE(service->calls.isEmpty()) << "a drop on its own pane does nothing";
}

TEST_F(FileListPaneTest, TheDropdownButtonFlipsTheListAndOnePopupHidesTheOther) {
  auto hidden = listedFolder(u"D:\\.cache"_s);
  hidden->fileAttributes = 2;
  auto file = std::make_shared<RFileItem>();
  file->fileName = u"notes.txt"_s;
  file->fullPath = u"D:\\notes.txt"_s;
  controller.remote().dropdownItems = {listedFolder(u"D:\\big"_s), hidden, file, nullptr};
  makePane(false);
  EXPECT_EQ(pane->_dropdownFileItems().size(), 1) << "files and hidden folders are left out";

  QTest::mouseClick(pane->pathBar()->dropdownButton(), Qt::LeftButton);
  settle();
  ASSERT_NE(pane->dropdownPopup(), nullptr);
  EXPECT_NE(pane->dropdownPopup()->findChild<PathListSelect*>(), nullptr);
  EXPECT_EQ(pane->dropdownPopup()->geometry().topLeft(), QPoint(92, 44));
  EXPECT_EQ(events.last(), qMakePair(u"远程主机_地址下拉框"_s, u"展开"_s));

  pane->_updateEllipsisPathListStatue(true);
  EXPECT_EQ(pane->dropdownPopup(), nullptr) << "showing the overflow list hid the dropdown";
  EXPECT_NE(pane->overflowPopup(), nullptr);
  pane->_updateDropdownPathListStatue(true);
  EXPECT_EQ(pane->overflowPopup(), nullptr);
  EXPECT_NE(pane->dropdownPopup(), nullptr);

  QTest::mouseClick(pane->pathBar()->dropdownButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(pane->dropdownPopup(), nullptr);
  EXPECT_EQ(events.last(), qMakePair(u"远程主机_地址下拉框"_s, u"收起"_s));

  controller.remote().setShowHidden(true);
  EXPECT_EQ(pane->_dropdownFileItems().size(), 2) << "hidden folders shown with hidden entries on";
}

TEST_F(FileListPaneTest, SeparatorsFollowEachSidesSystem) {
  makePane(true);
  EXPECT_EQ(pane->filepathSeparator(), u"/"_s) << "this PC";
  delete pane;
  service->hostRecord = hostOn(u"linux"_s);
  makePane(false);
  EXPECT_EQ(pane->filepathSeparator(), u"/"_s);
  delete pane;
  service->hostRecord = hostOn(u"windows"_s);
  makePane(false);
  EXPECT_EQ(pane->filepathSeparator(), u"\\"_s);
}

TEST_F(FileListPaneTest, BadNamesAreCutAndAnEmptyFolderShowsTheHeaderOnly) {
  RFileItem::Ptr folder = controller.remote().currentItem;
  folder->items[0]->fileName = QString(300, u'w') + u".txt"_s;
  folder->items[1]->fileName = u"bad\u0001\u0007\nname.txt"_s;
  makePane(false);
  settle();
  QWidget* row = pane->rowWidget(1);
  ASSERT_NE(row, nullptr);
  auto* name = row->findChild<TruncateTooltipText*>();
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->isTruncated());
  ASSERT_NE(pane->rowWidget(2), nullptr);
  EXPECT_NE(pane->rowWidget(2)->findChild<TruncateTooltipText*>(), nullptr);
  (void)pane->grab();

  controller.remote().applyOpenSuccess(listedFolder(u"D:\\empty"_s));
  settle();
  EXPECT_TRUE(pane->rows().fileValues.isEmpty());
  EXPECT_TRUE(pane->headerRow()->isVisible());
  EXPECT_EQ(pane->rowWidget(0), nullptr);
}

TEST_F(FileListPaneTest, ARightClickAsksForTheMenuAfterSelectingTheRow) {
  makePane(true);
  QWidget* row = pane->rowWidget(1);
  ASSERT_NE(row, nullptr);
  QTest::mouseClick(row, Qt::RightButton, {}, QPoint(40, 18));
  settle();
  ASSERT_FALSE(handled.isEmpty());
  EXPECT_EQ(handled.last(), FileListHandleType::onLongPressFileItem);
  EXPECT_TRUE(ExtensionViewModelOnRFileItem::isSelected(*pane->rows().fileValues.at(1)));
  EXPECT_EQ(events.last(), qMakePair(u"本地主机_右键菜单"_s, u""_s));
}

TEST_F(FileListPaneTest, APressHeldStillAsksForTheMenuWithoutAClick) {
  makePane(false);
  QWidget* row = pane->rowWidget(2);
  ASSERT_NE(row, nullptr);
  QTest::mousePress(row, Qt::LeftButton, {}, QPoint(40, 18));
  advance(499);
  EXPECT_TRUE(handled.isEmpty());
  advance(1);
  ASSERT_EQ(handled.size(), 1);
  EXPECT_EQ(handled[0], FileListHandleType::onLongPressFileItem);
  QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(40, 18));
  EXPECT_TRUE(selectedRows().isEmpty()) << "the release is no click";
}

class FileListTitleRowTest : public FileDialogsTest {};

TEST_F(FileListTitleRowTest, TheTransferButtonSaysWhatAClickWillDo) {
  controller.local().currentPath = u"/home/u"_s;
  controller.remote().currentPath = u"D:\\share"_s;
  FileListTitleWidget row({.controller = &controller}, view);
  row.resize(800, 60);
  row.show();
  FileTransferButton* button = row.transferButton();
  EXPECT_EQ(button->looks().text, u"Transfer"_s);
  EXPECT_FALSE(button->looks().active);

  auto entry = std::make_shared<RFileItem>();
  controller.local().selected = {entry, entry, entry};
  row.setOptions({.localSelectedCount = 3, .isLocalActive = true, .controller = &controller});
  EXPECT_EQ(button->looks().text, u"Send"_s);
  EXPECT_EQ(button->looks().glyph, 0xE752);
  EXPECT_FALSE(button->looks().turned);
  EXPECT_FALSE(button->looks().iconFirst);
  EXPECT_EQ(button->fillColor(), QColor(0x37, 0x73, 0xF5));
  EXPECT_EQ(row.localName()->text(), u"Local Host"_s);
  EXPECT_EQ(row.localCount()->text(), u"(3 items selected)"_s);

  controller.local().selected.clear();
  controller.remote().selected = {entry, entry};
  row.setOptions({.remoteSelectedCount = 2, .isLocalActive = false, .controller = &controller});
  EXPECT_EQ(button->looks().text, u"Receive"_s);
  EXPECT_TRUE(button->looks().turned);
  EXPECT_TRUE(button->looks().iconFirst);
  EXPECT_FALSE(row.localCount()->isVisible()) << "a count of 0 shows the name alone";

  controller.remote().selected.clear();
  row.setOptions({.isLocalActive = false, .controller = &controller});
  row.setDragOverRemote(true);
  EXPECT_EQ(button->looks().text, u"Send"_s) << "a desktop drag over the remote pane";
  EXPECT_TRUE(button->looks().active);
  row.setDragOverRemote(false);
  EXPECT_EQ(button->looks().text, u"Transfer"_s);

  controller.remote().currentPath = RFileItem::kDrives;
  controller.remote().selected = {entry};
  row.setOptions({.remoteSelectedCount = 1, .isLocalActive = true, .controller = &controller});
  EXPECT_EQ(button->looks().text, u"Transfer"_s);
  EXPECT_FALSE(button->looks().active);
  EXPECT_EQ(button->looks().glyph, 0xE6D0);

  int taps = 0;
  row.setOptions({.onTransferTap = [&] { ++taps; }, .controller = &controller});
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(taps, 1) << "no disabled state";
}

}  // namespace
