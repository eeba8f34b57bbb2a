/*
 * Checks how module_log formats a line, cuts it to length and delivers it, either to an installed
 * sink or to standard output. The sink is one setting for the whole process, so each test keeps
 * the pointer that set_log_sink returns and puts it back when done. Captured collects the
 * delivered lines for the tests that compare them.
 */
#include "plinth/module_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plinth;

namespace {

struct Captured {
    // The sink is a plain function pointer and carries no context, so the lines live in a static.
    // They outlast a test, which is why the tests that use them clear them first.
    static inline std::vector<std::pair<uint32_t, std::string>> lines;
    static void sink(uint32_t level, const char* text) { lines.emplace_back(level, text); }
};

TEST(PlinthModuleLog, FormatsIntoSinkCutAt4095Characters)
{
    Captured::lines.clear();
    const log_sink_fn previous = set_log_sink(&Captured::sink);
    module_log(1, "[x] [y] %s %d", "value", 42);
    const std::string longText(5000, 'a');
    module_log(4, "%s", longText.c_str());
    // Exactly 4095 characters is the boundary: this text arrives whole, while the 5000 characters
    // before it lose their last 905.
    module_log(2, "%s", std::string(4095, 'b').c_str());
    set_log_sink(previous);
    ASSERT_EQ(Captured::lines.size(), 3u);
    EXPECT_EQ(Captured::lines[0], std::make_pair(1u, std::string("[x] [y] value 42")));
    EXPECT_EQ(Captured::lines[1].first, 4u);
    EXPECT_EQ(Captured::lines[1].second, std::string(4095, 'a'));
    EXPECT_EQ(Captured::lines[2].second.size(), 4095u);
}

TEST(PlinthModuleLog, WithoutSinkLinesGoToStandardOutput)
{
    const log_sink_fn previous = set_log_sink(nullptr);
    testing::internal::CaptureStdout();
    // Without a sink the level is not printed, and each line gets a newline of its own.
    module_log(8, "first %u", 1u);
    module_log(1, "second");
    const std::string out = testing::internal::GetCapturedStdout();
    set_log_sink(previous);
    EXPECT_EQ(out, "first 1\nsecond\n");
}

// A long text bounded with log_width gives the line "%s" gives: the cut
// falls in the same place, whatever precedes the text.
TEST(PlinthModuleLog, BoundedLongTextGivesTheSameLine)
{
    Captured::lines.clear();
    const log_sink_fn previous = set_log_sink(&Captured::sink);
    // The prefix "[p][7] content:" takes 15 characters, so kLogTextLimit - 20 ends 5 short of
    // kLogTextLimit and kLogTextLimit itself goes 15 past it. Five sizes logged twice give the 10
    // lines expected below, with each pair side by side.
    for (const std::size_t size : {std::size_t{0}, std::size_t{10}, kLogTextLimit - 20, kLogTextLimit, std::size_t{70000}}) {
        const std::string text(size, 'c');
        module_log(8, "[p][%u] content:%s", 7u, text.c_str());
        module_log(8, "[p][%u] content:%.*s", 7u, log_width(text.size()), text.c_str());
    }
    set_log_sink(previous);
    ASSERT_EQ(Captured::lines.size(), 10u);
    for (std::size_t i = 0; i < Captured::lines.size(); i += 2)
        EXPECT_EQ(Captured::lines[i].second, Captured::lines[i + 1].second) << i;
    EXPECT_EQ(Captured::lines[8].second.size(), 4095u);
}

TEST(PlinthModuleLog, SinkMayLogFromInsideItself)
{
    static int depth = 0;
    static std::vector<std::string> seen;
    seen.clear();
    const log_sink_fn previous = set_log_sink([](uint32_t, const char* text) {
        seen.emplace_back(text);
        // Only the first call logs again, otherwise the sink would recurse without end. The nested
        // call returns only if module_log holds no non-recursive lock while it runs the sink.
        if (depth++ == 0)
            module_log(8, "nested");
    });
    module_log(1, "outer");
    set_log_sink(previous);
    EXPECT_EQ(seen, std::vector<std::string>({"outer", "nested"}));
}

} // namespace
