/*
 * Checks the state behind one side of a file browser and the controller that holds a local and a
 * remote side. A selection lives in two places, the workspace's list and a flag on the entry
 * itself, and the selection test follows both. Notifications are counted with a spy on the changed
 * signal.
 */
#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include "browse_controller.h"
#include "file_browse_types.h"
#include "file_item_attrs.h"
#include "file_item_fixture.h"

using namespace Qt::Literals::StringLiterals;
namespace View = ExtensionViewModelOnRFileItem;

namespace {

// The name is whatever follows the last backslash, and the full path is filled in. An entry made
// by fileEntry alone counts as one without a path.
std::shared_ptr<RFileItem> at(const QString& path) {
  auto item = fileEntry(path.section(u'\\', -1));
  item->fullPath = path;
  return item;
}

}  // namespace

TEST(FileWorkspaceTest, NotifiesOnlyOnChange) {
  LocalFileWorkspace workspace;
  QSignalSpy spy(&workspace, &FileWorkspace::changed);
  // Both calls set the value the workspace already starts with.
  workspace.setShowHidden(false);
  workspace.setSortSpec(FileSortSpec());
  EXPECT_EQ(spy.count(), 0);
  workspace.setShowHidden(true);
  // Toggling the current key flips its flag; toggling another key switches to that key with the
  // flag at true.
  workspace.toggleSort(FileSortKey::name);
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(workspace.sortSpec(), FileSortSpec(FileSortKey::name, false));
  workspace.toggleSort(FileSortKey::time);
  EXPECT_EQ(workspace.sortSpec(), FileSortSpec(FileSortKey::time, true));
  workspace.copyFromSelected();
  workspace.replaceAllSelected(nullptr);
  EXPECT_EQ(spy.count(), 3) << "copying and a null list notify nothing";
}

TEST(FileWorkspaceTest, PathsAndDrivesRoot) {
  RemoteFileWorkspace workspace;
  EXPECT_FALSE(workspace.isDrivesRoot());
  // Before a folder has been opened the path alone decides, without regard to case.
  workspace.currentPath = u"#DRIVES"_s;
  EXPECT_TRUE(workspace.isDrivesRoot()) << "before any open";
  workspace.currentPath = u"C:\\a"_s;
  EXPECT_TRUE(workspace.isSamePath(u"C:\\a\\"_s));
  EXPECT_FALSE(workspace.isSamePath(u"c:\\a"_s));
  EXPECT_FALSE(workspace.isSamePath(u"C:\\a\\\\"_s)) << "only one separator is dropped";
  auto root = folderEntry(u"x"_s);
  // After an open the folder's specialName decides, so even the path "anything" counts as the
  // drives root.
  root->specialName = u"#drives"_s;
  root->fullPath = u"anything"_s;
  auto selectedEntry = at(u"C:\\a\\f"_s);
  workspace.replaceToSelected(selectedEntry);
  workspace.applyOpenSuccess(root);
  EXPECT_EQ(workspace.currentPath, u"anything"_s);
  EXPECT_TRUE(workspace.isDrivesRoot());
  EXPECT_TRUE(workspace.selected.isEmpty());
  EXPECT_TRUE(View::isSelected(*selectedEntry)) << "the entries' flags are the views' to clear";
}

TEST(FileWorkspaceTest, SelectingSingleMultipleForcedAndNull) {
  LocalFileWorkspace workspace;
  QSignalSpy spy(&workspace, &FileWorkspace::changed);
  auto a = at(u"C:\\a"_s);
  auto b = at(u"C:\\b"_s);
  auto c = at(u"C:\\c"_s);
  // The second argument forces the selection and the third makes it single. With both left out,
  // entries are added to the selection.
  workspace.replaceToSelected(a, false, true);
  EXPECT_EQ(workspace.selected, (QList{a}));
  workspace.replaceToSelected(a, false, true);
  EXPECT_TRUE(workspace.selected.isEmpty()) << "the only selected entry, single: deselected";
  EXPECT_FALSE(View::isSelected(*a));
  workspace.replaceToSelected(a, true, true);
  workspace.replaceToSelected(a, true, true);
  EXPECT_EQ(workspace.selected, (QList{a})) << "forced: stays the only one";

  // The list goes from a to a, b, c; selecting a again then gives b, c, a.
  workspace.replaceToSelected(b);
  workspace.replaceToSelected(c);
  View::rename(*b, true);
  workspace.replaceToSelected(a);
  EXPECT_EQ(workspace.selected, (QList{b, c, a})) << "multiple: moved to the end";
  EXPECT_FALSE(View::isRename(*b));

  // This entry has no full path. It joins the selection and is dropped by the null call below,
  // which keeps the other entries even though single is set.
  auto unsaved = fileEntry(u"new"_s);
  workspace.replaceToSelected(unsaved);
  View::rename(*c, true);
  workspace.replaceToSelected(nullptr, false, true);
  EXPECT_EQ(workspace.selected, (QList{b, c, a})) << "null: renames end, entries without path go";
  EXPECT_FALSE(View::isRename(*c));
  EXPECT_TRUE(View::isSelected(*c));

  workspace.replaceToSelected(b, false, true);
  EXPECT_EQ(workspace.selected, (QList{c, a})) << "single on one of several selected: deselects it";
  // Now b is not selected, so single mode replaces the whole list and clears the flags of the
  // entries it drops.
  workspace.replaceToSelected(b, false, true);
  EXPECT_EQ(workspace.selected, (QList{b}));
  EXPECT_FALSE(View::isSelected(*a));
  EXPECT_TRUE(View::isSelected(*b));

  workspace.clearSelected();
  EXPECT_TRUE(workspace.selected.isEmpty());
  EXPECT_FALSE(View::isSelected(*b));
  // Twelve selection calls were made; the loose bound leaves room for one that changes nothing.
  EXPECT_GT(spy.count(), 10);
}

TEST(BrowseControllerTest, TransferOnlyBetweenFolders) {
  BrowseController controller;
  controller.local().currentPath = u"/home/u"_s;
  controller.remote().currentPath = u"C:\\"_s;
  EXPECT_TRUE(controller.canTransfer());
  // Names such as "#drives" and "#emptyroot" are not folders, and one of them on either side is
  // enough to forbid a transfer.
  controller.remote().currentPath = u"#drives"_s;
  EXPECT_FALSE(controller.canTransfer());
  controller.remote().currentPath = u"D:\\"_s;
  controller.local().currentPath = u"#emptyroot"_s;
  EXPECT_FALSE(controller.canTransfer());
  controller.dispose();
  EXPECT_FALSE(controller.canTransfer());
  // A listing that answers after the session's end lands in a silent workspace.
  QSignalSpy heard(&controller.remote(), &FileWorkspace::changed);
  controller.remote().applyOpenSuccess(at(u"C:\\late"_s));
  // The spy was connected after dispose, so dropping old connections would not be enough: the
  // signal itself has to stay silent, even when emitted by hand.
  Q_EMIT controller.remote().changed();
  EXPECT_EQ(heard.count(), 0);

  DragData drag{true, {at(u"C:\\a"_s), nullptr}};
  EXPECT_TRUE(drag.toString().startsWith(u"DragData{ isFromLocal: true, fileList: [RFileItem{fileName: a,"_s))
      << drag.toString().toStdString();
  EXPECT_TRUE(drag.toString().endsWith(u", null]}"_s));
}
