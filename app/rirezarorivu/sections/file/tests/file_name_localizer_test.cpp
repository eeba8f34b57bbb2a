#include <gtest/gtest.h>

#include "file_host_context.h"
#include "file_item_attrs.h"
#include "file_item_fixture.h"
#include "file_name_localizer.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct NameCase {
  QString specialName;
  QString fullPath;
  QString fileName;
  bool isDir;
  SystemType system;
  QString shown;
};

}  // namespace

TEST(FileNameLocalizerTest, ShownNamesBySpecialNameAndDepth) {
  const NameCase cases[] = {
      {u"#DRIVES"_s, u""_s, u"x"_s, true, SystemType::windows, u"This PC"_s},
      {u"#Drives"_s, u""_s, u"x"_s, true, SystemType::android, u"This Device"_s},
      {u"#emptyroot"_s, u""_s, u"x"_s, false, SystemType::ios, u"This Device"_s},
      {u"#drives"_s, u""_s, u"x"_s, true, SystemType::harmony, u"This PC"_s},
      {u"#videos"_s, u""_s, u"v"_s, true, SystemType::macos, u"Movies"_s},
      {u"#videos"_s, u""_s, u"v"_s, true, SystemType::windows, u"Videos"_s},
      {u"#users"_s, u""_s, u"u"_s, true, SystemType::windows, u"Personal"_s},
      {u"#personal"_s, u""_s, u"p"_s, true, SystemType::linux, u"Documents"_s},
      // A special name on a file is no folder's.
      {u"#desktop"_s, u""_s, u"d.lnk"_s, false, SystemType::windows, u"d.lnk"_s},
      // Upper case finds no special entry and falls through to the path rules.
      {u"#DESKTOP"_s, u"C:\\x"_s, u"x"_s, true, SystemType::windows, u"x"_s},
      {u""_s, u"C:\\Users\\alice\\Desktop\\"_s, u"Desktop"_s, true, SystemType::windows, u"Desktop"_s},
      {u""_s, u"C:\\Users\\alice\\Desktop\\Sub"_s, u"Sub"_s, true, SystemType::windows, u"Sub"_s},
      {u""_s, u"D:\\a\\b\\MUSIC"_s, u"MUSIC"_s, true, SystemType::windows, u"Music"_s},
      {u""_s, u"/home/alice/Music"_s, u"Music"_s, true, SystemType::linux, u"Music"_s},
      {u""_s, u"/home/alice/Movies"_s, u"Movies"_s, true, SystemType::macos, u"Movies"_s},
      {u""_s, u"/home/alice/photos.2024"_s, u"photos.2024"_s, true, SystemType::linux, u"photos.2024"_s},
      {u""_s, u"/home/alice/Desktop"_s, u"Desktop"_s, false, SystemType::linux, u"Desktop"_s},
      {u""_s, u"/home/alice/a/Desktop"_s, u"Desktop"_s, true, SystemType::linux, u"Desktop"_s},
      {u""_s, u"/a/b/c/images"_s, u"images"_s, true, SystemType::harmony, u"Pictures"_s},
      {u""_s, u"/a/b/images"_s, u"images"_s, true, SystemType::linux, u"images"_s},
      {u""_s, u"/a/b/c/pictures"_s, u"pictures"_s, true, SystemType::harmony, u"pictures"_s},
      // A Windows path on a Linux side is one segment.
      {u""_s, u"C:\\Users\\alice\\Desktop"_s, u"Desktop"_s, true, SystemType::linux, u"Desktop"_s},
  };
  for (const NameCase& c : cases) {
    auto item = c.isDir ? folderEntry(c.fileName) : fileEntry(c.fileName);
    item->specialName = c.specialName;
    item->fullPath = c.fullPath;
    EXPECT_EQ(FileNameLocalizer::getLocalizedFolderName(item.get(), c.system), c.shown)
        << c.specialName.toStdString() << " " << c.fullPath.toStdString();
  }
}

TEST(FileNameLocalizerTest, EditedNamesAndAbsentInputs) {
  EXPECT_EQ(FileNameLocalizer::getLocalizedFolderName(nullptr, SystemType::windows), u""_s);
  auto renamed = fileEntry(u"a.txt"_s);
  ExtensionViewModelOnRFileItem::editName(*renamed, u"b.txt"_s);
  EXPECT_EQ(FileItemAttrs::getShowName(*renamed, SystemType::windows), u"b.txt"_s);
  auto folder = folderEntry(u"work"_s);
  folder->fullPath = u"/w/work"_s;
  ExtensionViewModelOnRFileItem::editName(*folder, u"play"_s);
  EXPECT_EQ(FileItemAttrs::getShowName(*folder, SystemType::linux), u"play"_s);
  ExtensionViewModelOnRFileItem::editName(*folder, u""_s);
  EXPECT_EQ(FileItemAttrs::getShowName(*folder, SystemType::linux), u"work"_s);
}

TEST(FileNameLocalizerTest, TheLocalSideIsThisBuildsSystem) {
#if defined(Q_OS_LINUX)
  EXPECT_EQ(FileHostContext::localSystemType(), SystemType::linux);
#endif
  auto music = folderEntry(u"Music"_s);
  music->fullPath = u"/home/alice/Music"_s;
  EXPECT_EQ(FileNameLocalizer::getLocalizedFolderName(music.get()), u"Music"_s);
  auto dot = fileEntry(u".profile"_s);
  EXPECT_EQ(FileItemAttrs::isHiddenFile(*dot, FileHostContext::localSystemType()), true);
}
