// The formatter that keeps an edit only as far as it still fits an anchored expression.

#include <gtest/gtest.h>

#include "progressive_regex_formatter.h"

using namespace Qt::Literals::StringLiterals;

// The expected values follow a unit-by-unit rule. In "12a3" the units 1 and 2 fit, "12a" does not,
// so a is dropped, and "123" fits again. The caret at 3 had 1, 2 and a before it, two of them
// kept, so it lands at 2.
TEST(ProgressiveRegexFormatterTest, KeepsTheUnitsThatKeepTheTextMatchingAndPutsTheCaretAfterThem) {
  struct Case {
    const char* name;
    QString pattern;
    QString text;
    int caret;
    QString expected;
    int expectedCaret;
    bool unchanged;  // the very value handed in comes back (selection and composition kept)
  };
  const Case cases[] = {
      {"typed letter among digits", u"^[0-9]*$"_s, u"12a3"_s, 3, u"123"_s, 2, false},
      {"paste of letters and digits", u"^[0-9]*$"_s, u"a1b2"_s, 4, u"12"_s, 2, false},
      {"caret at the start", u"^[0-9]*$"_s, u"a1b2"_s, 0, u"12"_s, 0, false},
      {"nothing fits", u"^[0-9]*$"_s, u"abc"_s, 3, u""_s, 0, false},
      {"a fitting text passes", u"^[0-9]*$"_s, u"0815"_s, 2, u"0815"_s, 2, true},
      {"empty text passes", u"^[0-9]*$"_s, u""_s, 0, u""_s, 0, true},
      // The phone form's eleven digits: the twelfth no longer fits.
      {"eleven digits at most", u"^(\\d{0,11})?$"_s, u"123456789012"_s, 12, u"12345678901"_s, 11, false},
      {"an emoji's halves never fit", u"^[0-9]*$"_s, u"1\U0001F600"_s, 3, u"1"_s, 1, false},
      {"a broken expression leaves the edit alone", u"^[0-9*$"_s, u"a1"_s, 2, u"a1"_s, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgressiveRegexFormatter formatter{QRegularExpression(c.pattern)};
    TextEditingValue proposed = TextEditingValue::collapsed(c.text, c.caret);
    // Sets a composing range that a value rebuilt with collapsed() would not carry, so the
    // comparison below fails unless the edit itself comes back.
    if (c.unchanged) proposed.composingStart = proposed.composingEnd = 0;
    const TextEditingValue result = formatter.formatEditUpdate({}, proposed);
    if (c.unchanged) {
      EXPECT_EQ(result, proposed);
    } else {
      // Compares the whole value, so the selection must be collapsed and the composing range gone
      // as well.
      EXPECT_EQ(result, TextEditingValue::collapsed(c.expected, c.expectedCaret));
    }
  }
}

TEST(ProgressiveRegexFormatterTest, ASelectionCountsUpToItsLaterEnd) {
  const ProgressiveRegexFormatter formatter{QRegularExpression(u"^[0-9]*$"_s)};
  // The selection runs backwards, from base 4 to extent 1. Up to 4 the kept units are 1 and 2,
  // giving caret 2; counting to the extent would give 1.
  TextEditingValue proposed{u"1x2y3"_s, 4, 1, -1, -1};
  EXPECT_EQ(formatter.formatEditUpdate({}, proposed), TextEditingValue::collapsed(u"123"_s, 2));
}
