/*
 * Checks how a file item is turned into what a listing shows: whether it is hidden, its kind and
 * type word, its size and time texts, its path parts and its editing state. The tests build items
 * with small entry helpers, set the fields in question and call the FileItemAttrs or
 * ExtensionViewModelOnRFileItem functions on them. Type words are localized, so an environment
 * sets English before the first test runs. The tests share no items.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include <memory>

#include "file_item_attrs.h"
#include "file_item_fixture.h"
#include "localization_scope.h"

using namespace Qt::Literals::StringLiterals;
namespace View = ExtensionViewModelOnRFileItem;

namespace {

// The shown names keep the language of their first use, so English holds for the whole run.
class EnglishTexts final : public ::testing::Environment {
 public:
  void SetUp() override { _scope = std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en")); }
  void TearDown() override { _scope.reset(); }

 private:
  std::unique_ptr<LocalizationScope> _scope;
};

// The variable exists only for its initializer, which registers the environment before main starts
// the tests. GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const englishTexts = ::testing::AddGlobalTestEnvironment(new EnglishTexts);

}  // namespace

TEST(FileItemAttrsTest, HiddenFollowsTheSidesSystem) {
  struct Case {
    QString name;
    qint64 attributes;
    std::optional<SystemType> system;
    bool hidden;
  };
  // A leading dot hides on Linux and Android but not on Windows. The attribute value 2 hides on
  // Windows and when the system is unknown, but not on macOS. The names "." and ".." stay visible,
  // while "..x" is hidden like other dot names.
  const Case cases[] = {
      {u".cache"_s, 0, SystemType::linux, true},
      {u".cache"_s, 0, SystemType::windows, false},
      {u".cache"_s, 2, SystemType::windows, true},
      {u"plain"_s, 2, std::nullopt, true},
      {u"plain"_s, 2, SystemType::macos, false},
      {u"."_s, 0, SystemType::linux, false},
      {u".."_s, 0, SystemType::android, false},
      {u"..x"_s, 0, SystemType::android, true},
  };
  for (const Case& c : cases) {
    auto item = fileEntry(c.name);
    item->fileAttributes = c.attributes;
    EXPECT_EQ(FileItemAttrs::isHiddenFile(*item, c.system), c.hidden) << c.name.toStdString() << c.attributes;
  }
  auto folder = folderEntry(u"home"_s);
  // The null entry is left out when hidden entries are filtered, leaving one of three, but is kept
  // when everything is shown, so callers of the unfiltered list have to expect nulls.
  folder->items = {fileEntry(u".bashrc"_s), fileEntry(u"notes"_s), nullptr};
  const auto shown = FileItemAttrs::getShowItems(*folder, false, SystemType::linux);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0]->fileName, u"notes"_s);
  EXPECT_EQ(FileItemAttrs::getShowItems(*folder, true, SystemType::linux).size(), 3) << "all entries as listed";
}

TEST(FileItemAttrsTest, KindsAndTypeWords) {
  auto drives = folderEntry(u"x"_s);
  // The special name is compared without regard to case. The empty root below is recognised by its
  // full path instead.
  drives->specialName = u"#DRIVES"_s;
  EXPECT_TRUE(FileItemAttrs::isDrivesRoot(*drives));
  auto empty = fileEntry(u"x"_s);
  empty->fullPath = u"#EmptyRoot"_s;
  EXPECT_TRUE(FileItemAttrs::isDrivesRoot(*empty));
  EXPECT_FALSE(FileItemAttrs::isDrivesRoot(*folderEntry(u"#drives"_s))) << "a file name is no special name";

  auto removable = folderEntry(u"E:"_s);
  // Having a drive type is not enough to be a disk: an entry with type 2 is treated as a normal
  // folder.
  removable->driveType = 2;
  EXPECT_FALSE(FileItemAttrs::isDisk(*removable));
  EXPECT_TRUE(FileItemAttrs::isNormalFolder(*removable));
  EXPECT_TRUE(FileItemAttrs::isDisk(*diskEntry(u"C:"_s)));
  EXPECT_FALSE(FileItemAttrs::isNormalFolder(*diskEntry(u"C:"_s)));

  EXPECT_EQ(FileItemAttrs::fileExtNotEmpty(*fileEntry(u"a"_s, 1, 0, u"txt"_s)), u"txt"_s);
  // An extension of "UNKNOWN" counts as none and gives the same word as an empty one.
  EXPECT_EQ(FileItemAttrs::fileExtNotEmpty(*fileEntry(u"a"_s, 1, 0, u"UNKNOWN"_s)), u"File"_s);
  EXPECT_EQ(FileItemAttrs::fileExtNotEmpty(*fileEntry(u"a"_s)), u"File"_s);
  EXPECT_EQ(FileItemAttrs::fileExtNotEmpty(*folderEntry(u"a"_s)), u"Folder"_s);
  EXPECT_EQ(View::getFileType(*diskEntry(u"C:"_s)), u"Disks"_s);
  // The dot in a folder's name must not be taken for the start of an extension.
  EXPECT_EQ(View::getFileType(*folderEntry(u"a.b"_s)), u"Folder"_s);
  EXPECT_EQ(View::getFileType(*fileEntry(u"a.pdf"_s, 1, 0, u"pdf"_s)), u"pdf"_s);
  EXPECT_TRUE(View::canOpen(*folderEntry(u"a"_s)));
  EXPECT_FALSE(View::canOpen(*fileEntry(u"a"_s)));
}

TEST(FileItemAttrsTest, SizeTexts) {
  struct Case {
    bool folder;
    qint64 size;
    QString text;
  };
  // Units step by 1024: 1536 / 1024 gives "1.50 KB", while 1023 stays in bytes. A folder shows a
  // size only when it is positive; a file shows "0.00 B" for zero and "-" for a negative size.
  const Case cases[] = {
      {true, 0, u""_s},         {false, 0, u"0.00 B"_s},    {false, -5, u"-"_s},
      {true, -5, u""_s},        {true, 2048, u"2.00 KB"_s}, {false, 1536, u"1.50 KB"_s},
      {false, 1023, u"1023.00 B"_s},
  };
  for (const Case& c : cases) {
    auto item = c.folder ? folderEntry(u"f"_s) : fileEntry(u"f"_s, c.size);
    // folderEntry is given no size, so it is set here for both kinds.
    item->dataLen = c.size;
    EXPECT_EQ(View::getFileSize(*item), c.text) << c.folder << " " << c.size;
  }
}

TEST(FileItemAttrsTest, TimeTextsAndTheirLimits) {
  constexpr qint64 kEpochTicks = 116444736000000000LL;
  // All of these give an empty text. The epoch plus 9999999 ticks is still less than one second
  // past it, as a second has 10000000 ticks. The smallest value is written as a subtraction
  // because its digits alone do not fit the signed type.
  const qint64 samples[] = {0, -1, kEpochTicks, kEpochTicks + 9999999, 9223372036854775807LL,
                            -9223372036854775807LL - 1};
  for (const qint64 ticks : samples) {
    EXPECT_EQ(View::getLastWriteTime(*fileEntry(u"f"_s, 1, ticks)), u""_s) << ticks;
  }
  // Built from local time, as the expected text is, so the test holds in any time zone. The 59
  // seconds and the 1234 extra ticks are cut off, not rounded up to 14:08.
  const qint64 seconds = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 59)).toSecsSinceEpoch();
  const qint64 ticks = kEpochTicks + seconds * 10000000 + 1234;
  EXPECT_EQ(View::getLastWriteTime(*fileEntry(u"f"_s, 1, ticks)), u"2024-03-05 14:07"_s);
}

TEST(FileItemAttrsTest, PathPartsBySeparator) {
  struct Case {
    QString fullPath;
    bool windows;
    QStringList parts;
  };
  // Doubled and trailing separators leave no empty parts, so "C:\Users\\a\" has three. A path that
  // is only the separator stays as one part, and a path without the chosen separator is not split.
  const Case cases[] = {
      {u"\\"_s, true, {u"\\"_s}},
      {u"/"_s, false, {u"/"_s}},
      {u"C:\\Users\\\\a\\"_s, true, {u"C:"_s, u"Users"_s, u"a"_s}},
      {u"/home/u"_s, false, {u"home"_s, u"u"_s}},
      {u"/home/u"_s, true, {u"/home/u"_s}},
      {u""_s, true, {}},
  };
  for (const Case& c : cases) {
    auto item = folderEntry(u"x"_s);
    item->fullPath = c.fullPath;
    EXPECT_EQ(View::getFilePathList(*item, c.windows), c.parts) << c.fullPath.toStdString();
  }
}

TEST(FileItemAttrsTest, ViewFlagsAndTheNewFolderPlaceholder) {
  auto item = fileEntry(u"a"_s);
  // An item without view entries reads as not being renamed and as having an empty edit name.
  EXPECT_FALSE(View::isRename(*item));
  EXPECT_EQ(View::editName(*item), u""_s);
  View::rename(*item, true);
  View::editName(*item, u"b"_s);
  EXPECT_TRUE(View::isRename(*item));
  EXPECT_EQ(View::editName(*item), u"b"_s);
  item->viewMap.insert(u"editName"_s, 7);
  EXPECT_EQ(View::editName(*item), u"7"_s) << "read tolerantly as text";

  auto open = folderEntry(u"work"_s);
  open->fullPath = u"/home/u/work"_s;
  open->items << fileEntry(u"a"_s);
  // The last argument picks the separator; false joins the edited path below with "/".
  const auto placeholder = View::preAddNewFold(*open, u"New folder"_s, false);
  ASSERT_EQ(open->items.size(), 2);
  EXPECT_EQ(open->items.last(), placeholder);
  EXPECT_TRUE(placeholder->isDir);
  EXPECT_FALSE(placeholder->isExist);
  // The folder does not exist yet, so it has no full path of its own. The parent is kept in path,
  // and editFullPath joins it with the name being edited.
  EXPECT_TRUE(placeholder->fullPath.isEmpty());
  EXPECT_EQ(placeholder->path, u"/home/u/work"_s);
  EXPECT_TRUE(View::isPreCreate(*placeholder));
  EXPECT_TRUE(View::isRenameNewFold(*placeholder));
  EXPECT_EQ(View::editFullPath(*placeholder), u"/home/u/work/New folder"_s);
  EXPECT_FALSE(View::getLastWriteTime(*placeholder).isEmpty()) << "stamped with the current time";
  EXPECT_EQ(placeholder->creationTime, placeholder->lastWriteTime);
}
