// Desktop entries for shortcuts: each argument reaches the started program unchanged, and a value
// a desktop entry cannot carry writes nothing.

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include "desktop_entry.h"
#include "temp_dir_test.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::plugins::shell_helper;

namespace {

// The expected text is what goes into the Exec value before the entry's own string escaping, which
// the next test covers.
TEST(DesktopEntryTest, ArgumentsAreQuotedWhereTheLauncherWouldSplitOrExpandThem) {
  // Plain option text passes bare. A space, semicolon, dollar, backquote, double quote or
  // backslash forces double quotes, and the last four also gain a backslash inside them. A percent
  // sign is doubled without quotes, since a launcher reads a single one as a field code. An empty
  // argument becomes a pair of quotes, or it would vanish from the command line.
  const std::pair<QString, QString> cases[] = {
      {u"--mod=fastcontrol"_s, u"--mod=fastcontrol"_s},
      {u"a b"_s, u"\"a b\""_s},
      {u"a;b"_s, u"\"a;b\""_s},
      {u"$HOME"_s, u"\"\\$HOME\""_s},
      {u"`id`"_s, u"\"\\`id\\`\""_s},
      {uR"(say "hi")"_s, uR"("say \"hi\"")"_s},
      {uR"(C:\dir)"_s, uR"("C:\\dir")"_s},
      {u"100%"_s, u"100%%"_s},
      {u""_s, u"\"\""_s},
  };
  for (const auto& [argument, quoted] : cases) EXPECT_EQ(quoteExecArgument(argument), quoted) << argument.toStdString();
}

TEST(DesktopEntryTest, TheEntryNamesItsTargetAndEscapesBackslashesOnceMore) {
  const DesktopShortcut shortcut{u"/d/Fast 1.lnk"_s, u"/opt/vornic/Tarvel"_s, u"/opt/vornic"_s,
                                 uR"(--fastcode=a\b "two words")"_s, u"/opt/vornic/icon.png"_s, u"PEXA Software"_s};
  const QString text = desktopEntryText(shortcut);
  EXPECT_TRUE(text.startsWith(u"[Desktop Entry]\nType=Application\n"_s));
  EXPECT_TRUE(text.contains(u"\nName=Fast 1\n"_s));
  EXPECT_TRUE(text.contains(u"\nComment=PEXA Software\n"_s));
  // The one backslash of a\b becomes two when the argument is quoted and four when the whole value
  // is escaped, so a launcher undoes both steps in reverse. "two words" arrives already quoted and
  // stays one argument.
  EXPECT_TRUE(text.contains(uR"(
Exec=/opt/vornic/Tarvel "--fastcode=a\\\\b" "two words"
)"_s)) << text.toStdString();
  EXPECT_TRUE(text.contains(u"\nPath=/opt/vornic\nIcon=/opt/vornic/icon.png\n"_s));
  // A .lnk suffix is replaced, while a path without one just gains .desktop.
  EXPECT_EQ(desktopEntryPath(u"/d/Fast 1.lnk"_s), u"/d/Fast 1.desktop"_s);
  EXPECT_EQ(desktopEntryPath(u"/d/x"_s), u"/d/x.desktop"_s);
}

class DesktopEntryFileTest : public vn::test::TempDirTest {};

TEST_F(DesktopEntryFileTest, BadValuesWriteNothing) {
  const QString path = filePath(u"s.lnk"_s);
  // A line break would end its value early and begin another key line, so it is refused in the
  // arguments and in the target alike. An empty target or shortcut path is refused too.
  for (const DesktopShortcut& bad : {DesktopShortcut{path, u"/bin/x"_s, {}, u"a\nExec=evil"_s, {}, {}},
                                     DesktopShortcut{path, u"/bin/x\r"_s, {}, {}, {}, {}},
                                     DesktopShortcut{path, {}, {}, {}, {}, {}},
                                     DesktopShortcut{{}, u"/bin/x"_s, {}, {}, {}, {}}}) {
    EXPECT_FALSE(writeDesktopEntry(bad));
  }
  EXPECT_FALSE(QFileInfo::exists(filePath(u"s.desktop"_s)));
  // The parent folder is not created for the caller. The valid write after this uses the same path
  // as the bad values, so their refusals came from the values and not from the folder.
  EXPECT_FALSE(writeDesktopEntry({filePath(u"missing/folder/s.lnk"_s), u"/bin/x"_s, {}, {}, {}, {}}));
  EXPECT_TRUE(writeDesktopEntry({path, u"/bin/x"_s, {}, {}, {}, {}}));
  EXPECT_TRUE(QFileInfo(filePath(u"s.desktop"_s)).isExecutable());
}

}  // namespace
