// The control page's rules without widgets: key presses to combinations, the duplicate check and
// the shortening of the recording folder, each as a table of cases.
#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "control_key_rules.h"
#include "qstring_print.h"

using namespace Qt::Literals::StringLiterals;
using namespace logical_key;
using control_rules::HeldModifiers;

namespace {

// A key press and the text the store should get for it. `held` lists Ctrl, Alt and Shift in that
// order, so {false, true, true} is Alt+Shift; `key` is the key that went down.
struct RecordCase {
  const char* what;
  LogicalKeyId key;
  HeldModifiers held;
  HotKeyType type;
  // Ids joined by '+' in the order Ctrl, Alt, Shift, key. An empty string means the press leaves
  // the row without a combination.
  QString stored;
};

// Letters are stored in lower case whichever case arrives: 'W' is 87, but the text ends in 119,
// the code of 'w'. A left or right modifier is stored under the id shared by both sides, so
// kControlLeft gives 8589935088.
TEST(ControlRulesTest, KeyDownsBecomeTheStoredCombinations) {
  // The ten alternatives of a numbered row by character code: '1' to '9' as 49 to 57, then '0' as
  // 48.
  const QString numbers = u"+[49,50,51,52,53,54,55,56,57,48]"_s;
  const RecordCase cases[] = {
      {"Alt+Shift+W", 'W', {false, true, true}, HotKeyType::single, u"8589935092+8589935090+119"_s},
      {"lower-case w with Alt", 'w', {false, true, false}, HotKeyType::single, u"8589935092+119"_s},
      {"W alone clears", 'W', {}, HotKeyType::single, QString()},
      {"a modifier alone clears a single row", kAltLeft, {false, true, false}, HotKeyType::single, QString()},
      {"Tab alone is Tab", kTab, {}, HotKeyType::single, QString::number(kTab)},
      {"Ctrl+Alt+Enter in order", kEnter, {true, true, false}, HotKeyType::single, u"8589935088+8589935092+4294967309"_s},
      {"modifiers keep the order Ctrl, Alt, Shift", 'z', {true, true, true}, HotKeyType::single,
       u"8589935088+8589935092+8589935090+122"_s},
      {"Ctrl in a numbered row", kControlLeft, {true, false, false}, HotKeyType::multipleNumbers,
       u"8589935088"_s + numbers},
      {"Ctrl+Shift in a numbered row", kShiftRight, {true, false, true}, HotKeyType::multipleNumbers,
       u"8589935088+8589935090"_s + numbers},
      {"a number clears a numbered row", '3', {true, false, false}, HotKeyType::multipleNumbers, QString()},
      {"Meta alone records nothing", kMetaLeft, {}, HotKeyType::multipleNumbers, QString()},
      {"Tab alone is Tab in a numbered row too", kTab, {}, HotKeyType::multipleNumbers, QString::number(kTab)},
  };
  for (const RecordCase& c : cases) {
    // The result also passes through getValue(), so a case covers the recording rule and the
    // stored text form together.
    EXPECT_EQ(hot_key::getValue(control_rules::recordCombination(c.key, c.held, c.type)), c.stored) << c.what;
  }
}

// `recorded` is what `row` is about to take. `row` also decides the type passed on and which entry
// of the list is its own and must be skipped.
struct DuplicateCase {
  const char* what;
  KeyLists recorded;
  HotKey row;
  bool duplicate;
};

TEST(ControlRulesTest, ACombinationIsTakenWhenAnotherRowHoldsTheSameKeySet) {
  const KeyList numbers{'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};
  // Switch tab holds a fixed part and ten alternatives, so Alt+3 meets it as Alt plus one of the
  // digits. The voice-call row is empty, which must not count as equal to an empty recording.
  const QList<control_rules::HotKeyRow> rows = {
      {HotKey::switchScreenKey, {{kAlt, 'q'}}},
      {HotKey::switchTabKey, {{kAlt}, numbers}},
      {HotKey::fullScreenKey, {{kAlt, kShift, 'z'}}},
      {HotKey::startVoiceCall, {}},
  };
  const DuplicateCase cases[] = {
      {"Alt+Q while switch screen has it", {{kAlt, 'q'}}, HotKey::fullScreenKey, true},
      {"Shift+Alt+Z equals Alt+Shift+Z", {{kShift, kAlt, 'z'}}, HotKey::videoKey, true},
      {"the row's own combination is not a duplicate", {{kAlt, kShift, 'z'}}, HotKey::fullScreenKey, false},
      {"Alt+Z is not Alt+Shift+Z", {{kAlt, 'z'}}, HotKey::videoKey, false},
      {"Alt+3 is one of switch tab's", {{kAlt, '3'}}, HotKey::videoKey, true},
      {"the empty combination never is", {}, HotKey::videoKey, false},
  };
  for (const DuplicateCase& c : cases) {
    EXPECT_EQ(control_rules::isDuplicate(c.recorded, hot_key::type(c.row), c.row, rows), c.duplicate) << c.what;
  }
  // A numbered row's alternatives against a single row holding one of them.
  EXPECT_TRUE(control_rules::isDuplicate(control_rules::recordCombination(kAltLeft, {false, true, false},
                                                                          HotKeyType::multipleNumbers),
                                         HotKeyType::multipleNumbers, HotKey::switchTabKey,
                                         {{HotKey::videoKey, {{kAlt, '7'}}}}));
}

// Folders before the last one give way to "......" from the right until the text fits. The whole
// path is 63 long; at limit 50 the first step, 54 long with Clients still shown, is too wide and
// the next, 46 long, fits. A width equal to the limit still fits, as 19 at limit 19 shows.
TEST(ControlRulesTest, ALongFolderLosesItsMiddleFoldersStepByStepThenFails) {
  const QString path = u"/home/demo/Archive/Projects/Clients/Remote Sessions/Screenshots"_s;
  // One unit a character, so each step's width is its length.
  const auto width = [](const QString& text) { return int(text.size()); };
  const std::pair<int, QString> cases[] = {
      {int(path.size()), path},
      {60, u"/home/demo/Archive/Projects/Clients/....../Screenshots"_s},
      {50, u"/home/demo/Archive/Projects/....../Screenshots"_s},
      {40, u"/home/demo/Archive/....../Screenshots"_s},
      {30, u"/home/demo/....../Screenshots"_s},
      {25, u"/home/....../Screenshots"_s},
      {19, u"/....../Screenshots"_s},
  };
  for (const auto& [limit, shown] : cases) {
    EXPECT_EQ(control_rules::shortenPath(path, width, limit), std::optional<QString>(shown)) << limit;
  }
  // The shortest form, /....../Screenshots, is 19 long, so 18 is the first limit that nothing
  // fits.
  EXPECT_EQ(control_rules::shortenPath(path, width, 18), std::nullopt);
  // Nothing before the last folder to replace.
  EXPECT_EQ(control_rules::shortenPath(u"/Screenshots"_s, width, 5), std::nullopt);
  // An empty path has width 0, so it comes back as itself and not as a failure.
  EXPECT_EQ(control_rules::shortenPath(QString(), width, 5), std::optional<QString>(QString()));
  // The default limit is the field's 330.
  EXPECT_EQ(control_rules::shortenPath(path, [](const QString& text) { return int(text.size()) * 6; }),
            std::optional<QString>(u"/home/demo/Archive/Projects/Clients/....../Screenshots"_s));
}

}  // namespace
