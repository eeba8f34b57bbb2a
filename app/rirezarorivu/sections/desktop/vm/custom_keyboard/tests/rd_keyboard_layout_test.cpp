// The layouts built from the key table: the landscape rows by host platform and screen, the two
// portrait pages and the modifier lists. A row is written as its keys, "code@width" (no "@" for a
// key without a width, "i" after a key drawn with its icon alone, "_" for a gap).
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include "rd_keyboard_landscape_vm.h"
#include "rd_keyboard_list_vm.h"
#include "rd_keyboard_portrait_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes a width in its shortest form, 63.5 or 100, as the expected strings below have it.
QString keyText(const RdKeyboardKeyButtonModel& key) {
  QString text = QString::number(key.vkCode());
  if (key.width()) text += u'@' + QString::number(*key.width());
  // The "i" needs a config equal to the plain icon-only one. The table's Backspace and arrows have
  // their own glyph size, so they are written without it.
  if (key.displayConfig() && *key.displayConfig() == KeyboardDisplayConfigModel::iconOnlyDisplayConfig()) text += u'i';
  return text;
}

// Gaps are written out too, so a key in the wrong slot changes the text even if the order of the
// keys is right.
QString rowText(const RdKeyboardRowModel& row) {
  QStringList keys;
  for (const auto& key : row.keys) keys << (key ? keyText(*key) : u"_"_s);
  return keys.join(u' ');
}

QString rowsText(const QList<RdKeyboardRowModel>& rows) {
  QStringList lines;
  for (const RdKeyboardRowModel& row : rows) {
    // A row without a height starts with "-", as the portrait rows do.
    lines << (row.height ? QString::number(*row.height) : u"-"_s) + u": "_s + rowText(row);
  }
  return lines.join(u'\n');
}

// The labels as a user would read them for `platform`, not the key names; a key without a label
// would show as "?".
std::string labels(const RdKeyboardRowModel& row, SystemType platform) {
  QStringList texts;
  for (const auto& key : row.keys) {
    texts << (key ? key->keyModel().getPlatformAbbreviatedText(platform).value_or(u"?"_s) : u"_"_s);
  }
  return texts.join(u',').toStdString();
}

// Compares whole layouts as text, so a wrong code, width, height or order shows up in one readable
// difference.
TEST(RdKeyboardLandscapeTest, RowsByHostPlatformAndScreen) {
  // The large-screen case uses a Linux host, which also shows that hosts other than macOS share
  // the Windows widths and key order.
  const struct {
    const char* what;
    SystemType platform;
    bool largeScreen;
    bool mouse;
    QString rows;
  } cases[] = {
      {"Windows host", SystemType::windows, false, false,
       u"36: 27 112 113 114 115 116 117 118 119 120 121 122 123\n"
       "46.8: 192@63.5 49@63.5 50@63.5 51@63.5 52@63.5 53@63.5 54@63.5 55@63.5 56@63.5 57@63.5 48@63.5 189@63.5 187@63.5 8@100i\n"
       "46.8: 9@100 81@63.5 87@63.5 69@63.5 82@63.5 84@63.5 89@63.5 85@63.5 73@63.5 79@63.5 80@63.5 219@63.5 221@63.5 220@63.5\n"
       "46.8: 20@100 65@63.5 83@63.5 68@63.5 70@63.5 71@63.5 72@63.5 74@63.5 75@63.5 76@63.5 186@63.5 222@63.5 13@117.5\n"
       "46.8: 160@153.25 90@63.5 88@63.5 67@63.5 86@63.5 66@63.5 78@63.5 77@63.5 188@63.5 190@63.5 191@63.5 161@153.25\n"
       "46.8: 162@63.5 91@63.5i 164@63.5 32@243 165@63.5 163@63.5 38@63.5 37@63.5 40@63.5 39@63.5"_s},
      {"macOS host", SystemType::macos, false, false,
       u"36: 27 112 113 114 115 116 117 118 119 120 121 122 123\n"
       "46.8: 192@69 49@69 50@69 51@69 52@69 53@69 54@69 55@69 56@69 57@69 48@69 189@69 187@69 8@100i\n"
       "46.8: 9@100 81@69 87@69 69@69 82@69 84@69 89@69 85@69 73@69 79@69 80@69 219@69 221@69 220@69\n"
       "46.8: 20@100 65@69 83@69 68@69 70@69 71@69 72@69 74@69 75@69 76@69 186@69 222@69 13@123\n"
       "46.8: 160@161.5 90@69 88@69 67@69 86@69 66@69 78@69 77@69 188@69 190@69 191@69 161@161.5\n"
       "46.8: 162@69 164@69 91@69i 32@408 92@69i 165@69 38@69 37@69 40@69 39@69"_s},
      {"large screen", SystemType::linux, true, false,
       u"36: 27 112 113 114 115 116 117 118 119 120 121 122 123 46\n"
       "46.8: 192@63.5 49@63.5 50@63.5 51@63.5 52@63.5 53@63.5 54@63.5 55@63.5 56@63.5 57@63.5 48@63.5 189@63.5 187@63.5 8@100i 36@63.5\n"
       "46.8: 9@100 81@63.5 87@63.5 69@63.5 82@63.5 84@63.5 89@63.5 85@63.5 73@63.5 79@63.5 80@63.5 219@63.5 221@63.5 220@63.5 33@63.5\n"
       "46.8: 20@100 65@63.5 83@63.5 68@63.5 70@63.5 71@63.5 72@63.5 74@63.5 75@63.5 76@63.5 186@63.5 222@63.5 13@117.5 34@63.5\n"
       "46.8: 160@153.25 90@63.5 88@63.5 67@63.5 86@63.5 66@63.5 78@63.5 77@63.5 188@63.5 190@63.5 191@63.5 161@153.25 35@63.5\n"
       "46.8: 162@63.5 91@63.5i 164@63.5 32@243 165@63.5 163@63.5 38@63.5 37@63.5 40@63.5 39@63.5 42@63.5 145@63.5 19@63.5"_s},
  };
  for (const auto& c : cases) {
    // Names the case in a failure, since the loop runs the same check for each of them.
    SCOPED_TRACE(c.what);
    const QList<RdKeyboardRowModel> rows =
        RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(c.platform, c.largeScreen, c.mouse);
    // Converted to std::string because gtest prints that as readable text.
    EXPECT_EQ(rowsText(rows).toStdString(), c.rows.toStdString());
  }
  // What the bottom rows read.
  EXPECT_EQ(labels(RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(SystemType::windows, false)[5], SystemType::windows),
            "Ctrl,Win,Alt,Space,Alt,Ctrl,Up,Left,Down,Right");
  // Codes 164 and 91 are the same keys as on Windows; the platform turns "Alt" into "Opt" and
  // "Win" into "Cmd", and the layout swaps their order.
  EXPECT_EQ(labels(RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(SystemType::macos, false)[5], SystemType::macos),
            "Ctrl,Opt,Cmd,Space,Cmd,Opt,Up,Left,Down,Right");
  // The three added keys are 42, 145 and 19. The first has no short label, so its name "PrtScr" is
  // what shows.
  EXPECT_EQ(labels(RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(SystemType::windows, true)[5], SystemType::windows),
            "Ctrl,Win,Alt,Space,Alt,Ctrl,Up,Left,Down,Right,PrtScr,SceLK,Pause");
  // The backspace key of the landscape row draws its glyph at 16, not the table's 12.
  const auto backspace = RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(SystemType::windows, false)[1].keys[13];
  // Ends the test here if the slot is a gap, before the optional is dereferenced. Index 13 follows
  // the 13 keys of standard width.
  ASSERT_TRUE(backspace);
  EXPECT_EQ(backspace->getDisplayContentForLook(false, SystemType::windows).config.iconSize, 16);
}

// Guards both halves of the sharing: rows and buttons belong to the caller, while the key models
// are the table's own.
TEST(RdKeyboardLandscapeTest, EveryCallMakesNewRowsAroundTheTablesSharedKeys) {
  QList<RdKeyboardRowModel> first = RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(SystemType::windows, false);
  const QList<RdKeyboardRowModel> second = RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(SystemType::windows, false);
  // Compares pointers, not contents: both calls must give the very same model of the digit 1.
  EXPECT_EQ(first[1].keys[1]->sharedKeyModel(), second[1].keys[1]->sharedKeyModel());
  EXPECT_EQ(first[1].keys[1]->sharedKeyModel(), RdKeyboardListVM::getKeyboardButton(49).sharedKeyModel());
  // Emptying a row of the first result must leave the second at 13 standard keys plus Backspace.
  first[1].keys.clear();
  EXPECT_EQ(second[1].keys.size(), 14) << "a caller's change stays in its own copy";
  // Both layouts gave this key a width of 63.5; it must have stayed on their copies.
  EXPECT_FALSE(RdKeyboardListVM::getKeyboardButton(49).width()) << "the table keeps no width";
}

// With the large screen off, the mouse flag may change the first row and nothing else.
TEST(RdKeyboardLandscapeTest, MouseKeysJoinTheFirstRowWithDeleteOnly) {
  const QList<RdKeyboardRowModel> rows =
      RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(SystemType::windows, false, true);
  // The mouse buttons come in the order left, middle, right, so code 4 stands before 2. Their "i"
  // comes from the table's icon-only face, not from the layout.
  EXPECT_EQ(rowText(rows[0]).toStdString(), "27 112 113 114 115 116 117 118 119 120 121 122 123 46 1i 4i 2i");
  EXPECT_EQ(rows[1].keys.size(), 14) << "no Home without the large screen";
  // Five modifiers, Space and four arrows, without the print, scroll lock and pause keys.
  EXPECT_EQ(rows[5].keys.size(), 10);
  const QList<RdKeyboardRowModel> both = RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(SystemType::windows, true, true);
  // Esc, twelve function keys, one Delete and three mouse buttons; a second Delete would make 18.
  EXPECT_EQ(both[0].keys.size(), 17) << "Delete once";
}

TEST(RdKeyboardLandscapeTest, KeyWidthsByHostPlatform) {
  // macOS is the one host with its own widths, so these four must agree on each of them.
  for (SystemType platform : {SystemType::windows, SystemType::linux, SystemType::ios, SystemType::kvm}) {
    // Exact comparison of doubles works here, as the functions return these constants without
    // arithmetic.
    EXPECT_EQ(RdKeyboardLandscapeVM::getStandardKeyWidth(platform), 63.5);
    EXPECT_EQ(RdKeyboardLandscapeVM::getShiftWidth(platform), 153.25);
    EXPECT_EQ(RdKeyboardLandscapeVM::getEnterWidth(platform), 117.5);
    EXPECT_EQ(RdKeyboardLandscapeVM::getBackspaceWidth(platform), 100);
    EXPECT_EQ(RdKeyboardLandscapeVM::getSpaceWidth(platform), 243);
  }
  EXPECT_EQ(RdKeyboardLandscapeVM::getStandardKeyWidth(SystemType::macos), 69);
  EXPECT_EQ(RdKeyboardLandscapeVM::getShiftWidth(SystemType::macos), 161.5);
  EXPECT_EQ(RdKeyboardLandscapeVM::getEnterWidth(SystemType::macos), 123);
  // Backspace is the one width that macOS shares with the other hosts.
  EXPECT_EQ(RdKeyboardLandscapeVM::getBackspaceWidth(SystemType::macos), 100);
  EXPECT_EQ(RdKeyboardLandscapeVM::getSpaceWidth(SystemType::macos), 408);
}

// Checks the pages in full for both kinds of host, gaps included, because the gaps hold the
// columns in line.
TEST(RdKeyboardPortraitTest, TwoPagesWithTheSecondByHostPlatform) {
  const QList<RdKeyboardPortraitVM::Page> windows = RdKeyboardPortraitVM::getPortraitCustomKeyboardData(SystemType::windows);
  // Must hold before the pages are indexed below.
  ASSERT_EQ(windows.size(), 2);
  EXPECT_EQ(rowsText(windows[0]).toStdString(),
            "-: 49 50 51 52 53 54 55 56 57 48\n"
            "-: 81 87 69 82 84 89 85 73 79 80\n"
            "-: 65 83 68 70 71 72 74 75 76 8\n"
            "-: 90@32.3 88@32.3 67@32.3 86@32.3 66@32.3 78@32.3 77@32.3 32@50.45 13@50.45");
  EXPECT_EQ(rowsText(windows[1]).toStdString(),
            "-: 27 9 20 192 189 187 219 221 220\n"
            "-: 45 36 33 186 222 191 112 113 114\n"
            "-: 46 35 34 188 190 _ 115 116 117\n"
            "-: 44 145 179 _ 38 _ 118 119 120\n"
            "-: _ _ _ 37 40 39 121 122 123");
  // This page uses 44 and 179 where the landscape row has 42 and 19, yet the keys must read the
  // same: "PrtScr" and "Pause".
  EXPECT_EQ(labels(windows[1][3], SystemType::windows), "PrtScr,SceLK,Pause,_,Up,_,F7,F8,F9");
  const QList<RdKeyboardPortraitVM::Page> mac = RdKeyboardPortraitVM::getPortraitCustomKeyboardData(SystemType::macos);
  EXPECT_EQ(rowsText(mac[0]), rowsText(windows[0])) << "the first page is the same everywhere";
  // Up (38) and Down (40) share the fifth slot, so the arrows form the usual cross.
  EXPECT_EQ(rowsText(mac[1]).toStdString(),
            "-: 27 9 20 _ _ _ 219 221 220\n"
            "-: 45 36 46 _ _ _ 112 113 114\n"
            "-: 192 189 187 _ _ _ 115 116 117\n"
            "-: 186 222 191 _ 38 _ 118 119 120\n"
            "-: 188 190 _ 37 40 39 121 122 123");
  QStringList names;
  // Reads the full names, not the short labels, which would be Esc, Tab and Caps Lock. The first
  // three slots of this row hold keys, so dereferencing them is fine.
  for (int i = 0; i < 3; ++i) names << *mac[1][0].keys[i]->keyModel().text;
  EXPECT_EQ(names.join(u','), u"ESCAPE,TAB,CAPITAL"_s);
  // The backspace key of the first page keeps the table's small glyph.
  EXPECT_EQ(windows[0][2].keys[9]->getDisplayContentForLook(false, SystemType::windows).config.iconSize, 12);
}

// Fixes the order of the lists as well as their content.
TEST(RdKeyboardModifierListTest, CombinationKeysAndMouseKeys) {
  QStringList plain;
  for (const RdKeyboardKeyButtonModel& key : RdKeyboardListVM::getCombinationsKeyButtonList()) plain << keyText(key);
  // The left key of each pair in table order. Win alone has the "i", as it is the one button given
  // a new face.
  EXPECT_EQ(plain.join(u' ').toStdString(), "162 160 164 91i");
  QStringList sided;
  for (const RdKeyboardKeyButtonModel& key : RdKeyboardListVM::getCombinationsKeyButtonList(true)) sided << keyText(key);
  // With both sides the pairs run backwards and Win keeps the table's face, so 91 has no "i" here.
  EXPECT_EQ(sided.join(u' ').toStdString(), "91 92 164 165 160 161 162 163");
  QStringList mouse;
  for (const RdKeyboardKeyButtonModel& key : RdKeyboardListVM::getMouseKeyButtonList()) mouse << keyText(key);
  EXPECT_EQ(mouse.join(u' ').toStdString(), "1i 4i 2i");
  const auto& pairs = RdKeyboardListVM::modifierKeyPairs();
  ASSERT_EQ(pairs.size(), 4u);
  // The first left key and the last right key together pin the order of the pairs and the
  // left-first rule within them.
  EXPECT_EQ(pairs[0][0], 162);
  EXPECT_EQ(pairs[3][1], 92);
}

}  // namespace
