/*
 * Pins down the text helpers byte by byte and checks the tick source and the wall clock.
 * Conversions are compared as UTF-16 code units, so surrogates, replacements and embedded zeros
 * show up exactly.
 */
#include "plinth/text.h"
#include "plinth/tick.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

using namespace plinth;

namespace {

TEST(PlinthText, UrlEncodeKeepsOnlyDigitsAndLetters)
{
    EXPECT_EQ(url_encode("a b/c"), "a%20b%2Fc");
    EXPECT_EQ(url_encode("-._~Zz09"), "%2D%2E%5F%7EZz09");
    // Encoding works on bytes, not characters: one two-byte letter gives two escapes.
    EXPECT_EQ(url_encode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(url_encode(""), "");
    EXPECT_EQ(url_encode(nullptr), "");
}

TEST(PlinthText, TrimRemovesSetCharactersFromChosenSides)
{
    EXPECT_EQ(string_trim(" \ta b\r\n "), "a b");
    EXPECT_EQ(string_trim(" \ta b\r\n ", " \t\r\n", true, false), "a b\r\n ");
    EXPECT_EQ(string_trim(" \ta b\r\n ", " \t\r\n", false, true), " \ta b");
    EXPECT_EQ(string_trim("xxaxx", "x"), "a");
    EXPECT_EQ(string_trim(" \t\r\n"), "");
    EXPECT_EQ(string_trim(""), "");
}

// Builds text from code unit numbers, which also allows a zero in the middle.
std::u16string units(std::initializer_list<char16_t> list)
{
    return std::u16string(list);
}

TEST(PlinthText, WideTextOfUtf8UsesSurrogatePairs)
{
    struct Case {
        std::string bytes;
        std::u16string wide;
    };
    // The last case is the highest code point, U+10FFFF: less 0x10000 it is 0xFFFFF, whose two
    // ten-bit halves are both 0x3FF, giving 0xDBFF and 0xDFFF.
    const Case cases[] = {
        {"", u""},
        {"A", u"A"},
        {"\xC3\xA9", units({0x00E9})},
        {"\xE4\xB8\xAD", units({0x4E2D})},
        {"\xF0\x9F\x98\x80", units({0xD83D, 0xDE00})},
        {"\xF4\x8F\xBF\xBF", units({0xDBFF, 0xDFFF})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_wide_text(c.bytes), c.wide) << c.bytes;
        EXPECT_EQ(utf8_to_wide(c.bytes.data(), c.bytes.size()), c.wide);
    }
}

TEST(PlinthText, Utf8RuleFollowsLeadAndContinuationBytes)
{
    EXPECT_TRUE(looks_like_utf8(""));
    EXPECT_TRUE(looks_like_utf8("\xC3\xA9"));
    EXPECT_TRUE(looks_like_utf8("\xF8\x80\x80\x80\x80")) << "five-byte form passes the rule";
    EXPECT_FALSE(looks_like_utf8("\x80"));
    EXPECT_FALSE(looks_like_utf8("\xC3"));
    EXPECT_FALSE(looks_like_utf8("\xE4\xB8"));
    // The literal is split because a hex escape takes in every hex digit that follows, and A is
    // one.
    EXPECT_FALSE(looks_like_utf8("A\xFF" "A"));
    EXPECT_TRUE(is_strict_utf8("\xE4\xB8\xAD"));
    EXPECT_FALSE(is_strict_utf8("\xC0\xAF")) << "overlong";
    EXPECT_FALSE(is_strict_utf8("\xED\xA0\x80")) << "surrogate";
    EXPECT_FALSE(is_strict_utf8("\xF8\x80\x80\x80\x80"));
}

// The five-byte form gives five replacements: F8 is no valid lead, and each 80 after it then
// stands alone as invalid too.
TEST(PlinthText, InvalidBytesBecomeReplacementsNothingLost)
{
    // Not UTF-8: converted from the locale's character set (plain C locale here).
    EXPECT_EQ(to_wide_text("A\xFF" "A"), units({u'A', 0xFFFD, u'A'}));
    // Passes the lead-byte rule but is no real UTF-8: each bad sequence is one replacement.
    EXPECT_EQ(to_wide_text("a\xF8\x80\x80\x80\x80" "b"),
              units({u'a', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, u'b'}));
    // The length covers E4, B8 and A. The first two are a valid but unfinished start and share one
    // replacement; A is kept.
    EXPECT_EQ(utf8_to_wide("\xE4\xB8" "A", 3), units({0xFFFD, u'A'}));
    EXPECT_EQ(utf8_to_wide("A\0B", 3), units({u'A', 0, u'B'})) << "exactly the given length";
    EXPECT_EQ(utf8_to_wide(nullptr, 4), u"");
}

TEST(PlinthTime, TickIsMonotonicAndReplaceable)
{
    const uint64_t a = tick_count();
    const uint64_t b = tick_count();
    EXPECT_LE(a, b);
    const tick_fn previous = set_tick_function([]() -> uint64_t { return 42; });
    EXPECT_EQ(tick_count(), 42u);
    // The tick function is shared by the whole process, so it is put back before the real clock is
    // checked again.
    set_tick_function(previous);
    EXPECT_GE(tick_count(), b);
    set_tick_function(nullptr);
    EXPECT_GE(tick_count(), b) << "null restores the system clock";
}

TEST(PlinthTime, TimeOfDayIsWallClock)
{
    int64_t seconds = 0;
    // Starts outside the accepted range, so a value that was never written fails the check below.
    int32_t micros = -1;
    EXPECT_EQ(time_of_day(&seconds, &micros), 0);
    // The two clocks are read at different moments, hence the tolerance of two seconds.
    EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(std::time(nullptr)), 2.0);
    EXPECT_GE(micros, 0);
    EXPECT_LT(micros, 1000000);
}

} // namespace
