// The default key translation against the sequences xterm programs expect.

#include <gtest/gtest.h>

#include "terminal_key_translation.h"

using namespace Qt::Literals::StringLiterals;
using vn::terminal::TerminalKeyEvent;

namespace {

// One key press, with the text Qt reports for it, and the string it must give. An expected nullopt
// means the handler does not take the key, which is not the same as an empty string.
struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  QString text;
  std::optional<QString> expected;

  // googletest finds this by argument lookup and prints the case's name in place of the struct's
  // raw bytes.
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class DefaultKeyTranslationTest : public testing::TestWithParam<KeyCase> {};

TEST_P(DefaultKeyTranslationTest, GivesTheXtermSequence) {
  const KeyCase& c = GetParam();
  const auto handler = vn::terminal::defaultInputHandler();
  // Both sides are optionals, so a refused key and a key that sends something are checked by one
  // comparison.
  EXPECT_EQ(handler->call(TerminalKeyEvent{c.key, c.modifiers, c.text}), c.expected) << c.name;
}

const Qt::KeyboardModifiers kNoMods = Qt::NoModifier;

// Modified keys carry 1 plus the sum of Shift 1, Alt 2 and Ctrl 4: Ctrl+Right has 5, Alt+PageUp 3
// and Shift+Home 2. Ctrl with a letter or bracket keeps the low five bits of its code, so Z (0x5A)
// gives 0x1A and [ (0x5B) gives 0x1B, the escape character. Alt puts an escape in front. Several
// cases have no text, so the result must come from the key code alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, DefaultKeyTranslationTest,
    testing::Values(
        KeyCase{"letter", Qt::Key_A, kNoMods, u"a"_s, u"a"_s},
        KeyCase{"shifted letter", Qt::Key_A, Qt::ShiftModifier, u"A"_s, u"A"_s},
        KeyCase{"cjk text", 0, kNoMods, u"中"_s, u"中"_s},
        KeyCase{"enter", Qt::Key_Return, kNoMods, u"\r"_s, u"\r"_s},
        KeyCase{"keypad enter", Qt::Key_Enter, kNoMods, u"\r"_s, u"\r"_s},
        KeyCase{"backspace", Qt::Key_Backspace, kNoMods, u"\x08"_s, u"\x7f"_s},
        KeyCase{"ctrl backspace", Qt::Key_Backspace, Qt::ControlModifier, QString(), u"\x08"_s},
        KeyCase{"tab", Qt::Key_Tab, kNoMods, u"\t"_s, u"\t"_s},
        KeyCase{"shift tab", Qt::Key_Backtab, Qt::ShiftModifier, QString(), u"\x1b[Z"_s},
        KeyCase{"escape", Qt::Key_Escape, kNoMods, u"\x1b"_s, u"\x1b"_s},
        KeyCase{"up", Qt::Key_Up, kNoMods, QString(), u"\x1b[A"_s},
        KeyCase{"left", Qt::Key_Left, kNoMods, QString(), u"\x1b[D"_s},
        KeyCase{"ctrl right", Qt::Key_Right, Qt::ControlModifier, QString(), u"\x1b[1;5C"_s},
        KeyCase{"shift home", Qt::Key_Home, Qt::ShiftModifier, QString(), u"\x1b[1;2H"_s},
        KeyCase{"end", Qt::Key_End, kNoMods, QString(), u"\x1b[F"_s},
        KeyCase{"delete", Qt::Key_Delete, kNoMods, QString(), u"\x1b[3~"_s},
        KeyCase{"alt page up", Qt::Key_PageUp, Qt::AltModifier, QString(), u"\x1b[5;3~"_s},
        KeyCase{"f1", Qt::Key_F1, kNoMods, QString(), u"\x1bOP"_s},
        KeyCase{"f5", Qt::Key_F5, kNoMods, QString(), u"\x1b[15~"_s},
        KeyCase{"f12", Qt::Key_F12, kNoMods, QString(), u"\x1b[24~"_s},
        KeyCase{"ctrl c", Qt::Key_C, Qt::ControlModifier, u"\x03"_s, u"\x03"_s},
        KeyCase{"ctrl shift z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, u"\x1a"_s, u"\x1a"_s},
        KeyCase{"ctrl bracket", Qt::Key_BracketLeft, Qt::ControlModifier, QString(), u"\x1b"_s},
        KeyCase{"ctrl space", Qt::Key_Space, Qt::ControlModifier, QString(), QString(QChar(char16_t(0)))},
        KeyCase{"alt x", Qt::Key_X, Qt::AltModifier, u"x"_s, u"\x1bx"_s},
        KeyCase{"alt without text", Qt::Key_B, Qt::AltModifier, QString(), u"\x1b"_s + u"b"_s},
        KeyCase{"ctrl alt a", Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, QString(), u"\x1b\x01"_s},
        KeyCase{"shift alone", Qt::Key_Shift, Qt::ShiftModifier, QString(), std::nullopt},
        KeyCase{"control text of an unknown key", Qt::Key_unknown, kNoMods, u"\x05"_s, std::nullopt},
        KeyCase{"ctrl digit 9", Qt::Key_9, Qt::ControlModifier, u"9"_s, std::nullopt}),
    [](const testing::TestParamInfo<KeyCase>& info) {
      // googletest allows just letters, digits and underscores in a test name, so "ctrl c" becomes
      // ctrl_c. Two case names must not become equal this way, since test names have to be unique.
      std::string name = info.param.name;
      for (char& c : name) {
        // The cast matters because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

}  // namespace
