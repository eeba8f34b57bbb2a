#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "file_item_attrs.h"
#include "file_item_fixture.h"
#include "file_list_sorter.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Disks, folders, files, dot names and Chinese names, not in any order.
std::shared_ptr<RFileItem> mixedListing() {
  auto root = folderEntry(u"root"_s);
  root->fullPath = u"/root"_s;
  root->items = {
      fileEntry(u"b.txt"_s, 30, 500, u"txt"_s),   folderEntry(u"src"_s, 100),
      diskEntry(u"D:"_s, 50),                       fileEntry(u"张三.doc"_s, 10, 300, u"doc"_s),
      folderEntry(u"Build"_s, 900),                 fileEntry(u".hidden"_s, 5, 100, u"hidden"_s),
      diskEntry(u"C:"_s, 60),                       fileEntry(u"李四.doc"_s, 20, 400, u"doc"_s),
      fileEntry(u"Zeta"_s, 40, 200),              fileEntry(u"alpha.TXT"_s, 25, 600, u"TXT"_s),
  };
  return root;
}

QStringList names(const QList<std::shared_ptr<RFileItem>>& entries) {
  QStringList shown;
  for (const auto& entry : entries) shown << entry->fileName;
  return shown;
}

}  // namespace

TEST(FileListSorterTest, OrdersEachKeyAndDirection) {
  struct Case {
    FileSortSpec spec;
    QStringList order;
  };
  const Case cases[] = {
      {{FileSortKey::name, true},
       {u"C:"_s, u"D:"_s, u"Build"_s, u"src"_s, u"Zeta"_s, u"alpha.TXT"_s, u"b.txt"_s, u"李四.doc"_s, u"张三.doc"_s}},
      {{FileSortKey::name, false},
       {u"D:"_s, u"C:"_s, u"src"_s, u"Build"_s, u"张三.doc"_s, u"李四.doc"_s, u"b.txt"_s, u"alpha.TXT"_s, u"Zeta"_s}},
      {{FileSortKey::time, true},
       {u"D:"_s, u"C:"_s, u"src"_s, u"Build"_s, u"Zeta"_s, u"张三.doc"_s, u"李四.doc"_s, u"b.txt"_s, u"alpha.TXT"_s}},
      {{FileSortKey::time, false},
       {u"alpha.TXT"_s, u"b.txt"_s, u"李四.doc"_s, u"张三.doc"_s, u"Zeta"_s, u"Build"_s, u"src"_s, u"C:"_s, u"D:"_s}},
      {{FileSortKey::size, true},
       {u"D:"_s, u"C:"_s, u"src"_s, u"Build"_s, u"张三.doc"_s, u"李四.doc"_s, u"alpha.TXT"_s, u"b.txt"_s, u"Zeta"_s}},
      {{FileSortKey::size, false},
       {u"Zeta"_s, u"b.txt"_s, u"alpha.TXT"_s, u"李四.doc"_s, u"张三.doc"_s, u"src"_s, u"Build"_s, u"D:"_s, u"C:"_s}},
      // "File" for the entry without extension; equal kinds go by the file name's code units.
      {{FileSortKey::kind, true},
       {u"C:"_s, u"D:"_s, u"Build"_s, u"src"_s, u"张三.doc"_s, u"李四.doc"_s, u"Zeta"_s, u"alpha.TXT"_s, u"b.txt"_s}},
      {{FileSortKey::kind, false},
       {u"b.txt"_s, u"alpha.TXT"_s, u"Zeta"_s, u"李四.doc"_s, u"张三.doc"_s, u"src"_s, u"Build"_s, u"D:"_s, u"C:"_s}},
  };
  const auto root = mixedListing();
  for (const Case& c : cases) {
    EXPECT_EQ(names(FileListSorter::sort(root.get(), c.spec, false, SystemType::linux)), c.order)
        << static_cast<int>(c.spec.key()) << " " << c.spec.ascending();
  }
}

TEST(FileListSorterTest, HiddenEntriesAndAbsentFolders) {
  const auto root = mixedListing();
  const QStringList all = names(FileListSorter::sort(root.get(), {}, true, SystemType::linux));
  EXPECT_TRUE(all.contains(u".hidden"_s));
  EXPECT_EQ(all.size(), 10);
  EXPECT_TRUE(names(FileListSorter::sort(root.get(), {}, false, SystemType::windows)).contains(u".hidden"_s))
      << "no attribute bit: shown on a Windows side";
  EXPECT_TRUE(FileListSorter::sort(nullptr, {}).isEmpty());
  auto holes = folderEntry(u"h"_s);
  holes->items = {nullptr, fileEntry(u"a"_s)};
  EXPECT_EQ(names(FileListSorter::sort(holes.get(), {FileSortKey::size, true}, true)), QStringList{u"a"_s});
}

TEST(FileListSorterTest, SortsByShownNames) {
  auto root = folderEntry(u"home"_s);
  auto music = folderEntry(u"Music"_s);
  music->fullPath = u"/home/alice/Music"_s;
  auto renamed = folderEntry(u"Zoo"_s);
  ExtensionViewModelOnRFileItem::editName(*renamed, u"Aardvark"_s);
  root->items = {music, renamed, folderEntry(u"Lib"_s)};
  EXPECT_EQ(names(FileListSorter::sort(root.get(), {}, false, SystemType::linux)),
            (QStringList{u"Zoo"_s, u"Lib"_s, u"Music"_s}));
}

TEST(FileSortSpecTest, TogglingAndEquality) {
  const FileSortSpec start;
  EXPECT_EQ(start, FileSortSpec(FileSortKey::name, true));
  EXPECT_EQ(start.toggled(FileSortKey::name), FileSortSpec(FileSortKey::name, false));
  EXPECT_EQ(start.toggled(FileSortKey::name).toggled(FileSortKey::name), start);
  EXPECT_EQ(start.toggled(FileSortKey::name).toggled(FileSortKey::size), FileSortSpec(FileSortKey::size, true));
  EXPECT_EQ(FileSortSpec(FileSortKey::time, true).copyWith(false), FileSortSpec(FileSortKey::time, false));
  EXPECT_NE(qHash(FileSortSpec(FileSortKey::time, true)), qHash(FileSortSpec(FileSortKey::time, false)));
  EXPECT_NE(start, FileSortSpec(FileSortKey::kind, true));
}
