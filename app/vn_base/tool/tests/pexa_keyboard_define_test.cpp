/*
 * Checks the translation between logical key ids, numeric key codes, typed symbols and display
 * names. Several keys can share one code, so the way back from a code yields one chosen key and
 * the two directions are not inverses. Keypad codes also depend on a Num Lock reader, which is
 * shared state outside the fixture: tests install one through setNumLock, and TearDown removes it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "pexa_keyboard_define.h"

using namespace Qt::Literals::StringLiterals;
using namespace logical_key;
namespace keys = pexa_keyboard_define;

namespace {

class PexaKeyboardDefineTest : public ::testing::Test {
 protected:
  // Runs after each test of the fixture, also after a failed assertion, so a fixed Num Lock state
  // does not leak into the next test.
  void TearDown() override { keys::setNumLockReader(nullptr); }
  void setNumLock(bool on) {
    // The state is captured by value because the reader is called after this function has
    // returned.
    keys::setNumLockReader([on] { return on; });
  }
};

// No physical key is passed and no reader is installed here, so the keypad rows show the plain
// codes.
TEST_F(PexaKeyboardDefineTest, LogicalKeysGiveTheirCodes) {
  struct Case {
    LogicalKeyId key;
    int code;
  };
  // Ranges are checked at their ends: 'a' to 'z' is 65 to 90, function keys 1 to 24 are 112 to
  // 135, and keypad digits start at 96, so 7 gives 96 + 7 = 103. The two characters on one key
  // share a code, as '[' and '{' share 219. Letters are known by their lower-case id, so 'A' gives
  // 0, as do ids found in no table.
  const Case cases[] = {
      {'a', 65},           {'z', 90},            {'0', 48},          {'9', 57},
      {functionKey(1), 112}, {functionKey(24), 135}, {'|', 220},     {kEscape, 27},
      {kTab, 9},           {kCapsLock, 20},      {kShift, 16},       {kShiftLeft, 160},
      {kShiftRight, 161},  {kControl, 17},       {kControlLeft, 162}, {kControlRight, 163},
      {kMeta, 91},         {kMetaLeft, 91},      {kMetaRight, 92},   {kAlt, 18},
      {kAltLeft, 164},     {kAltRight, 165},     {kSpace, 32},       {kEnter, 13},
      {kBackspace, 8},     {kPrintScreen, 44},   {kScrollLock, 145}, {kPause, 19},
      {kInsert, 45},       {kDelete, 46},        {kHome, 36},        {kEnd, 35},
      {kPageUp, 33},       {kPageDown, 34},      {kArrowUp, 38},     {kArrowLeft, 37},
      {kArrowDown, 40},    {kArrowRight, 39},    {'`', 192},         {'~', 192},
      {'-', 189},          {'_', 189},           {'=', 187},         {'+', 187},
      {'[', 219},          {'{', 219},           {']', 221},         {'}', 221},
      {'\\', 220},         {';', 186},           {':', 186},         {'"', 222},
      {'\'', 222},         {',', 188},           {'<', 188},         {'.', 190},
      {'>', 190},          {'/', 191},           {'?', 191},         {kNumLock, 144},
      {numpadKey(0), 96},  {numpadKey(7), 103},  {numpadKey(9), 105}, {kNumpadDivide, 111},
      {kNumpadMultiply, 106}, {kNumpadSubtract, 109}, {kNumpadAdd, 107}, {kNumpadEnter, 13},
      {kNumpadDecimal, 110},
      // The digit row's shifted symbols, as the toolkit names them.
      {'!', 49},           {'@', 50},            {'#', 51},          {'$', 52},
      {'%', 53},           {'^', 54},            {'&', 55},          {'*', 56},
      {'(', 57},           {')', 48},
      // Not in the key table: by the key's id.
      {0xff1f, 191},       {0xff5e, 192},        {0x00b7, 192},
      // In no table.
      {0x00e9, 0},         {kNoCharacterPlane + 0x999, 0}, {'A', 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keys::getPexaKey(c.key), c.code) << "key id " << c.key;
  }
}

// The physical key tells the lookup that a keypad key was pressed. With it, keypad 7 gives 36 (the
// code of kHome) while Num Lock is off and 103 while it is on.
TEST_F(PexaKeyboardDefineTest, KeypadKeysFollowNumLockOnlyWithAPhysicalKey) {
  struct Case {
    LogicalKeyId key;
    PhysicalKeyId physical;
    int numLockOff;
    int numLockOn;
  };
  const Case cases[] = {
      {numpadKey(0), physical_key::kNumpad0, 45, 96},
      {numpadKey(1), physical_key::kNumpad1, 35, 97},
      {numpadKey(2), physical_key::kNumpad2, 40, 98},
      {numpadKey(3), physical_key::kNumpad3, 34, 99},
      {numpadKey(4), physical_key::kNumpad4, 37, 100},
      {numpadKey(5), physical_key::kNumpad5, 12, 101},
      {numpadKey(6), physical_key::kNumpad6, 39, 102},
      {numpadKey(7), physical_key::kNumpad7, 36, 103},
      {numpadKey(8), physical_key::kNumpad8, 38, 104},
      {numpadKey(9), physical_key::kNumpad9, 33, 105},
      {kNumpadDecimal, physical_key::kNumpadDecimal, 46, 110},
      // A physical key outside the keypad table changes nothing.
      {'a', 0x070004, 65, 65},
  };
  for (const Case& c : cases) {
    setNumLock(false);
    EXPECT_EQ(keys::getPexaKey(c.key, c.physical), c.numLockOff) << "key id " << c.key;
    // Leaving the physical key out must mean the same as passing an empty optional.
    EXPECT_EQ(keys::getPexaKey(c.key), keys::getPexaKey(c.key, std::nullopt));
    setNumLock(true);
    EXPECT_EQ(keys::getPexaKey(c.key, c.physical), c.numLockOn) << "key id " << c.key;
  }
  // Num Lock is off here, so 103 instead of 36 shows that the lock is ignored without a physical
  // key.
  setNumLock(false);
  EXPECT_EQ(keys::getPexaKey(numpadKey(7)), 103);
}

// Where keys share a code, the table fixes which one comes back: 220 gives '|' and not '\\', 13
// gives kEnter and not kNumpadEnter, 91 gives kMeta and not kMetaLeft, and 52 gives '4' and not
// '$'.
TEST_F(PexaKeyboardDefineTest, CodesGiveTheFirstKeyOfTheTable) {
  struct Case {
    int code;
    LogicalKeyId key;
  };
  const Case cases[] = {
      {219, '['}, {192, '`'}, {189, '-'}, {187, '='}, {221, ']'}, {220, '|'},
      {186, ';'}, {222, '"'}, {188, ','}, {190, '.'}, {191, '/'}, {91, kMeta},
      {13, kEnter}, {16, kShift}, {17, kControl}, {18, kAlt}, {65, 'a'}, {135, functionKey(24)},
      {103, numpadKey(7)}, {144, kNumLock}, {52, '4'}, {48, '0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keys::getLogicalKeyFromPexaKey(c.code), c.key) << "code " << c.code;
  }
  // 12 is the code of keypad 5 with Num Lock off, yet it leads back to no key. 0 is what
  // getPexaKey gives for an unknown key, so it must not turn into a key either.
  for (const int unknown : {0, 12, 255, -1}) {
    EXPECT_THROW(keys::getLogicalKeyFromPexaKey(unknown), std::invalid_argument) << unknown;
  }
}

// The round trip is checked from code to key to code. The other way need not close: '\\' gives
// 220, which comes back as '|'.
TEST_F(PexaKeyboardDefineTest, EveryCodeOfTheKeyTableMapsBackToAKeyWithThatCode) {
  for (int code = 0; code < 256; ++code) {
    // Codes without a key throw and are passed over, so the check covers just those codes that
    // have one.
    try {
      const LogicalKeyId key = keys::getLogicalKeyFromPexaKey(code);
      EXPECT_EQ(keys::getPexaKey(key), code) << "code " << code;
    } catch (const std::invalid_argument&) {
    }
  }
}

// Typed text has its own mapping: "*" and "+" give the keypad codes 106 and 107, whereas
// getPexaKey gives 56 and 187 for the same characters. Upper-case letters, "?", full-width signs,
// empty text and longer text have no code here, reported as an empty optional and not as 0.
TEST_F(PexaKeyboardDefineTest, TypedTextsGiveSymbolCodes) {
  struct Case {
    QString text;
    std::optional<int> code;
  };
  const Case cases[] = {
      {u"a"_s, 65},  {u"z"_s, 90},  {u"0"_s, 48},  {u"9"_s, 57},  {u" "_s, 32},
      {u"`"_s, 192}, {u"*"_s, 106}, {u"-"_s, 189}, {u"+"_s, 107}, {u"="_s, 187},
      {u"["_s, 219}, {u"]"_s, 221}, {u"\\"_s, 220}, {u";"_s, 186}, {u"'"_s, 222},
      {u","_s, 188}, {u"."_s, 190}, {u"/"_s, 191},
      {u"A"_s, std::nullopt}, {u"?"_s, std::nullopt}, {u""_s, std::nullopt},
      {u"ab"_s, std::nullopt}, {u"？"_s, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keys::getPexaKeyFromSymbolKey(c.text), c.code) << c.text.toStdString();
  }
}

// Left and right Shift keep their side in the name, unlike Ctrl, Alt and Win. A letter is shown in
// upper case although its id is the lower-case character.
TEST_F(PexaKeyboardDefineTest, ShowNamesDropTheSideOfCtrlAltAndWinOnly) {
  struct Case {
    LogicalKeyId key;
    QString name;
  };
  const Case cases[] = {
      {kControl, u"Ctrl"_s},        {kControlLeft, u"Ctrl"_s},   {kControlRight, u"Ctrl"_s},
      {kAlt, u"Alt"_s},             {kAltLeft, u"Alt"_s},        {kAltRight, u"Alt"_s},
      {kMeta, u"Win"_s},            {kMetaLeft, u"Win"_s},       {kMetaRight, u"Win"_s},
      {kShift, u"Shift"_s},         {kShiftLeft, u"Shift Left"_s}, {kShiftRight, u"Shift Right"_s},
      {functionKey(5), u"F5"_s},    {'a', u"A"_s},               {kNumLock, u"Num Lock"_s},
      {numpadKey(7), u"Numpad 7"_s}, {'[', u"["_s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keys::getLogicalKeyShowName(c.key), c.name) << "key id " << c.key;
  }
}

// Character ids are code points after lower-casing, so 'A' and 'a' are one key, while the
// full-width question mark keeps its own id 0xff1f.
TEST(LogicalKeyIdTest, CharactersAreKnownByTheirLowerCaseForm) {
  EXPECT_EQ(fromCharacter(U'A'), LogicalKeyId('a'));
  EXPECT_EQ(fromCharacter(U'a'), LogicalKeyId('a'));
  EXPECT_EQ(fromCharacter(U'？'), LogicalKeyId(0xff1f));
  // Ids without a label give an empty text; QString compares null and empty as equal, so either
  // form passes.
  EXPECT_EQ(label(0), QString());
  EXPECT_EQ(label(kNoCharacterPlane + 0x999), QString());
}

}  // namespace
