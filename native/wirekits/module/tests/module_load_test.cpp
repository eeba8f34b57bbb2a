#include "module/module_load.h"

#include "http/cookie_jar.h"
#include "http/http_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::u16string decode(const char* text, uint32_t* countOut = nullptr)
{
    char16_t* units = nullptr;
    uint32_t count = 99;
    EXPECT_TRUE(wirekits::utf8_to_utf16(text, &units, &count));
    std::unique_ptr<char16_t[]> owned(units);
    EXPECT_EQ(units[count], 0);
    if (countOut)
        *countOut = count;
    return std::u16string(units, count);
}

TEST(Utf8ToUtf16, DecodesByLengthAndPairsAboveBmp)
{
    struct Case {
        const char* text;
        std::u16string expected;
    } const cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
        {"a\xF0\x9F\x98\x80z", u"a\U0001F600z"},
    };
    for (const auto& c : cases) {
        uint32_t count = 0;
        EXPECT_EQ(decode(c.text, &count), c.expected) << c.text;
        EXPECT_EQ(count, c.expected.size());
    }
}

TEST(Utf8ToUtf16, FourByteCharacterCountsTwoUnits)
{
    uint32_t count = 0;
    const std::u16string text = decode("\xF0\x9F\x98\x80", &count);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(text[0], 0xD83D);
    EXPECT_EQ(text[1], 0xDE00);
}

TEST(Utf8ToUtf16, NullInputAndCutSequence)
{
    char16_t* units = nullptr;
    uint32_t count = 0;
    EXPECT_FALSE(wirekits::utf8_to_utf16(nullptr, &units, &count));
    EXPECT_EQ(units, nullptr);
    // A lead byte right before the terminator never reads past it.
    EXPECT_EQ(decode("a\xE4"), u"a\uFFFD");
}

TEST(ModuleLoad, UnloadEmptiesCookieJarAndDefaultHeaders)
{
    wirekits::module_load();
    http::default_headers()["X-A"] = "1";
    http::cookie_jar_put("http://h:1/", "a=1");
    EXPECT_EQ(http::cookie_jar_size(), 1u);
    wirekits::module_unload();
    EXPECT_EQ(http::cookie_jar_size(), 0u);
    EXPECT_TRUE(http::default_headers().empty());
    std::string cookies = "x";
    http::cookie_jar_get("http://h:1/", cookies);
    EXPECT_EQ(cookies, "");
}

} // namespace
