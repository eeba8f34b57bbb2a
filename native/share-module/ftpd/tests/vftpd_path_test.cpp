/*
 * Pins down the helpers the server builds on: virtual path normalizing, UTF-16 to UTF-8
 * conversion, the listing line layout, and the Windows-style folder walk and time conversion. Most
 * cases compare a call with a literal result. The folder walk creates real files and removes them
 * again.
 */
#include "vftpd_path.h"

#include "plinth/win_file_find.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

using namespace share_module;

// A parent step at the root is dropped instead of failing: in "/docs/../../x" the first ".."
// removes "docs", the second has nothing left to remove, and "/x" remains.
TEST(ShareFtpdPath, NormalizesBothSeparatorsAndStopsParentsAtTheRoot)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "/"},          {"/", "/"},          {"/docs/../../x", "/x"}, {"/docs/..\\..\\x", "/x"},
        {"//a/./b//", "/a/b"}, {"/../../etc/passwd", "/etc/passwd"}, {"\\a\\b", "/a/b"}, {"/a/..", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalize_virtual_path(c.in), c.out) << c.in;
    EXPECT_TRUE(has_parent_component("/a/../b"));
    EXPECT_TRUE(has_parent_component("\\.."));
    // Two dots count as a parent step only when they are the whole component, so names such as
    // "..b" and "c.." stay usable.
    EXPECT_FALSE(has_parent_component("/a/..b/c.."));
}

TEST(ShareFtpdPath, EncodesSurrogatePairsAsOneSequence)
{
    EXPECT_EQ(wide_to_utf8(u"a\u00e9\u4e2d"), "a\xc3\xa9\xe4\xb8\xad");
    EXPECT_EQ(wide_to_utf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
    // A lone half cannot be paired and keeps its three bytes.
    EXPECT_EQ(wide_to_utf8(std::u16string(1, char16_t(0xD83D))), "\xED\xA0\xBD");
}

TEST(ShareFtpdPath, ListingLinesHaveTheFixedColumns)
{
    // The day is padded with a zero and two blanks stand before the year, which keeps the date at
    // a fixed width.
    EXPECT_EQ(listing_date(2026, 12, 7), "Dec 07  2026");
    EXPECT_EQ(listing_line(true, 4096, "Jan 01  2024", "docs"),
              "drwxr-xr-x    1 1000     100          4096 Jan 01  2024 docs\r\n");
    // A 5 GiB size keeps every digit.
    EXPECT_EQ(listing_line(false, 5368709120ULL, "Jan 01  2024", "big"),
              "-rw-r--r--    1 1000     100    5368709120 Jan 01  2024 big\r\n");
}

// The server appends lines straight from UTF-16 names, and this holds that path to the same bytes
// as converting the name first.
TEST(ShareFtpdPath, AWideNameMakesTheSameLineAsItsUtf8)
{
    const std::u16string names[] = {u"", u"a", u"report 2026.pdf", u"a\u00e9\u4e2d", u"\U0001F600.txt",
                                    std::u16string(1, char16_t(0xD83D)) + u"x", std::u16string(300, u'n')};
    // The size column is 13 characters wide. 9999999999999 just fills it, 10000000000000 is one
    // digit over, and longer numbers push the rest of the line to the right instead of being cut.
    const uint64_t sizes[] = {0, 9, 4096, 9999999999999ULL, 10000000000000ULL, UINT64_MAX};
    for (const std::u16string& name : names) {
        for (const uint64_t size : sizes) {
            std::string wide;
            append_listing_line(wide, false, size, "Jan 01  2024", std::u16string_view(name));
            EXPECT_EQ(wide, listing_line(false, size, "Jan 01  2024", wide_to_utf8(name))) << size;
        }
    }
    // append_utf8 adds to the text already there and does not clear it.
    std::string grown = "kept ";
    append_utf8(grown, u"\u00e9");
    append_utf8(grown, u"ab");
    // The literal is split because a hex escape takes in every hex digit after it, so "\xa9ab"
    // would be read as one escape.
    EXPECT_EQ(grown, "kept \xc3\xa9" "ab");
    EXPECT_EQ(listing_line(false, 0, "Jan 01  2024", "z"), "-rw-r--r--    1 1000     100             0 Jan 01  2024 z\r\n");
    EXPECT_EQ(listing_line(false, UINT64_MAX, "d", "z"), "-rw-r--r--    1 1000     100 18446744073709551615 d z\r\n");
}

// One entry's name text is reused for the next: long, short and non-ASCII names in any order
// each come out whole.
TEST(ShareFtpdPath, AFolderWalkGivesEveryNameWhole)
{
    namespace win = plinth::win;
    // The process id keeps two runs on one machine out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vftpd-walk-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::set<std::u16string> names = {u"x", u"a-rather-long-name-of-a-file-in-the-share.txt", u"ab",
                                            u"\u00e9t\u00e9", u"\U0001F600", u"mid"};
    for (const std::u16string& name : names)
        std::ofstream(folder / wide_to_utf8(name)) << "1";
    std::set<std::u16string> seen;
    win::WIN32_FIND_DATAW data;
    // "*.*" has to match names without a dot too, such as "x" and "mid".
    const std::string pattern = folder.string() + "/*.*";
    win::HANDLE find = win::FindFirstFileW(std::u16string(pattern.begin(), pattern.end()), &data);
    ASSERT_NE(find, win::INVALID_HANDLE_VALUE);
    // The first call already fills in an entry, so the body runs before the next one is asked for.
    do {
        if (data.cFileName != u"." && data.cFileName != u"..")
            seen.insert(data.cFileName);
    } while (win::FindNextFileW(find, &data));
    win::FindClose(find);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(seen, names);
}

TEST(ShareFtpdPath, FileTimesConvertToUtcCalendarDates)
{
    namespace win = plinth::win;
    win::SYSTEMTIME st;
    // 951782400 is midnight of the leap day and 3723 seconds are 1 h 2 min 3 s. The 5000000 are
    // nanoseconds, which come back as 5 milliseconds.
    const win::FILETIME leap = win::unix_to_file_time(951782400 + 3723, 5000000); // 2000-02-29 01:02:03.005
    ASSERT_TRUE(win::FileTimeToSystemTime(&leap, &st));
    EXPECT_EQ(st.wYear, 2000);
    EXPECT_EQ(st.wMonth, 2);
    EXPECT_EQ(st.wDay, 29);
    EXPECT_EQ(st.wHour, 1);
    EXPECT_EQ(st.wSecond, 3);
    EXPECT_EQ(st.wMilliseconds, 5);
    // The second field is the high half, so this sets the top bit of the 64-bit time, which the
    // conversion must reject.
    const win::FILETIME bad{0, 0x80000000u};
    EXPECT_FALSE(win::FileTimeToSystemTime(&bad, &st));
    EXPECT_FALSE(win::PathIsDirectoryA(""));
    EXPECT_TRUE(win::PathIsDirectoryA("/"));
    win::WIN32_FIND_DATAW data;
    EXPECT_EQ(win::FindFirstFileW(u"/no/such/folder/*.*", &data), win::INVALID_HANDLE_VALUE);
}
