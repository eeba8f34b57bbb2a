// The input filters on their own: which code units or characters stay, where the caret goes, and
// that an open input-method composition is never touched.

#include <gtest/gtest.h>

#include "accurate_length_limiting_text_input_formatter.h"
#include "safe_formatter.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Two code units each.
const QString kGrin = u"\U0001F600"_s;
const QString kFamily = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;  // one character, eight units
const QString kThumbDark = u"\U0001F44D\U0001F3FD"_s;                     // thumb with a skin tone

TextEditingValue typed(const QString& text, int caret) { return TextEditingValue::collapsed(text, caret); }

TextEditingValue composing(const QString& text) {
  TextEditingValue value = typed(text, int(text.size()));
  value.composingStart = 0;
  value.composingEnd = int(text.size());
  return value;
}

}  // namespace

TEST(SafeFormatterTest, CaretGoesAfterTheKeptCharactersThatStoodBeforeIt) {
  struct Case {
    QString text;
    QString filtered;
    int cursor;
    int expected;
  };
  const Case cases[] = {
      {u"ab1cd"_s, u"abcd"_s, 3, 2},
      {u"ab1cd"_s, u"abcd"_s, 99, 4},  // clamped to the end
      {u"ab1cd"_s, u"abcd"_s, -5, 0},
      {u"a1b2"_s, u"12"_s, 3, 1},
      {u"a1b2"_s, u"12"_s, 4, 2},
      {u"aaa"_s, u""_s, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.cursor));
    EXPECT_EQ(SafeFormatter::calcCursorAfterFilter(c.text, c.filtered, c.cursor), c.expected);
  }
}

TEST(SafeFormatterTest, AllowKeepsMatchingCodeUnitsAndDropsBothHalvesOfAnEmoji) {
  const SafeAllowFormatter letters(QRegularExpression(u"[a-zA-Z]"_s));
  struct Case {
    QString text;
    int caret;
    QString expected;
    int expectedCaret;
  };
  const Case cases[] = {
      {u"ab1cd"_s, 5, u"abcd"_s, 4},
      {u"a"_s + kGrin + u"b"_s, 4, u"ab"_s, 2},
      {u"a"_s + kGrin + u"b"_s, 2, u"ab"_s, 1},  // the caret stood between the halves
      {u"12"_s, 2, u""_s, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const TextEditingValue result = letters.formatEditUpdate({}, typed(c.text, c.caret));
    EXPECT_EQ(result.text, c.expected);
    EXPECT_EQ(result.selectionBase, c.expectedCaret);
    EXPECT_EQ(result.selectionExtent, c.expectedCaret);
    EXPECT_FALSE(result.isComposing());
  }
}

TEST(SafeFormatterTest, DenyDropsWholeCharactersAndNothingAroundThem) {
  const SafeDenyFormatter emoji(QRegularExpression(u"[\\x{1F300}-\\x{1FAFF}]"_s));
  struct Case {
    QString text;
    QString expected;
  };
  const Case cases[] = {
      {u"a"_s + kThumbDark + u"b"_s, u"ab"_s},
      {u"x"_s + kFamily + u"y"_s, u"xy"_s},  // the joiners go with the family
      {u"中文"_s + kGrin, u"中文"_s},
      {u"plain"_s, u"plain"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    const TextEditingValue result = emoji.formatEditUpdate({}, typed(c.text, int(c.text.size())));
    EXPECT_EQ(result.text, c.expected);
    EXPECT_EQ(result.selectionExtent, c.expected.size());
  }
}

TEST(SafeFormatterTest, LeavesUnchangedEditsCompositionsAndBadExpressionsAlone) {
  const SafeAllowFormatter digits(QRegularExpression(u"[0-9]"_s));
  // Nothing to drop: the proposed value comes back whole, selection and all.
  TextEditingValue selected = typed(u"123"_s, 0);
  selected.selectionExtent = 2;
  EXPECT_EQ(digits.formatEditUpdate({}, selected), selected);
  // An open composition is left as the input method has it, even with letters in it.
  EXPECT_EQ(digits.formatEditUpdate({}, composing(u"1a2"_s)), composing(u"1a2"_s));
  // An expression that does not compile neither throws nor eats the text.
  const SafeAllowFormatter broken(QRegularExpression(u"[0-"_s));
  const SafeDenyFormatter brokenDeny(QRegularExpression(u"(("_s));
  EXPECT_EQ(broken.formatEditUpdate({}, typed(u"a1"_s, 2)).text, u"a1"_s);
  EXPECT_EQ(brokenDeny.formatEditUpdate({}, typed(u"a1"_s, 2)).text, u"a1"_s);
}

TEST(SafeFormatterTest, ACodeTestStandsInForAnExpression) {
  // The shape of a pattern of lone surrogates: a code unit after a given high surrogate.
  auto pattern = std::make_shared<const TextPattern>([](QStringView piece) {
    for (qsizetype i = 0; i + 1 < piece.size(); ++i) {
      if (piece.at(i).unicode() == 0xD83D && piece.at(i + 1).unicode() >= 0xD000) return true;
    }
    return false;
  });
  const SafeDenyFormatter deny(pattern);
  EXPECT_EQ(deny.formatEditUpdate({}, typed(u"a"_s + kGrin + u"\U0001F300b"_s, 6)).text, u"a\U0001F300b"_s);
}

TEST(AccurateLengthLimitTest, CountsCodePointsAndCutsAtTheLimit) {
  struct Case {
    const char* name;
    int limit;
    QString text;
    QString expected;
  };
  QString eightGrins;
  for (int i = 0; i < 8; ++i) eightGrins += kGrin;
  const QString twentyFive = u"abcdefghijklmnopqrstuvwxy"_s;
  const Case cases[] = {
      {"eight emoji fit in eight", 8, eightGrins, eightGrins},
      {"a ninth emoji is cut", 8, eightGrins + kGrin, eightGrins},
      {"a 25-character paste keeps 20", 20, twentyFive, twentyFive.left(20)},
      {"a lone surrogate is one code point", 2, u"a\xD83D"_s + u"b"_s, u"a\xD83D"_s},
      {"a negative limit keeps nothing", -3, u"abc"_s, u""_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AccurateLengthLimitingTextInputFormatter limit(c.limit);
    TextEditingValue proposed = typed(c.text, 1);
    const TextEditingValue result = limit.formatEditUpdate({}, proposed);
    EXPECT_EQ(result.text, c.expected);
    if (c.expected != c.text) {
      EXPECT_EQ(result.selectionBase, c.expected.size()) << "caret at the end of what was kept";
      EXPECT_EQ(result.selectionExtent, c.expected.size());
    } else {
      EXPECT_EQ(result, proposed);
    }
  }
}

TEST(AccurateLengthLimitTest, NeverCutsWhileComposing) {
  const AccurateLengthLimitingTextInputFormatter limit(3);
  EXPECT_EQ(limit.formatEditUpdate({}, composing(u"abcdef"_s)), composing(u"abcdef"_s));
  // Once committed, the same text is cut and the composing range is gone.
  const TextEditingValue committed = limit.formatEditUpdate({}, typed(u"abcdef"_s, 6));
  EXPECT_EQ(committed, typed(u"abc"_s, 3));
}
