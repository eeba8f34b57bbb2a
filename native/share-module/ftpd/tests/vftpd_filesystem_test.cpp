/*
 * Checks the commands that are answered on the calling thread: simple replies, listings, folder
 * changes, and the refusals of SIZE and RETR. The reactor is not started in these tests, so the
 * packets can be read right after each command without waiting. Shares point at real folders below
 * the fixture's root, and expected listing dates are built from the current UTC day because the
 * files have just been created.
 */
#include "ftpd_fixture.h"

#include "vftpd_path.h"

#include <ctime>

using namespace share_module;
using namespace share_module::test;

namespace {

// tm counts years from 1900 and months from 0, hence the additions. UTC matches the dates the
// server writes.
std::string today()
{
    const time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    return listing_date(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

} // namespace

// Covers the command table, including words that differ in case, an empty line and commands
// without their argument. "/docs/../../x" normalizes to "/x", and as no share has that name the
// answer is 550.
TEST_F(ShareFtpdTest, AnswersTheSimpleCommandsInAnyCase)
{
    server.client_connected(7);
    const struct {
        const char* line;
        const char* reply;
    } cases[] = {
        {"PWD", "257 \"/\"\r\n"},
        {"pWd", "257 \"/\"\r\n"},
        {"NOOP", "502 Command is not supported.\r\n"},
        {"QUIT", "502 Command is not supported.\r\n"},
        {"", "502 Command is not supported.\r\n"},
        {"OPTS UTF8 ON", "200 Always in UTF8 mode.\r\n"},
        {"OPTS utf8 off", "200 Change to ASCII mode.\r\n"},
        {"OPTS UTF8", "502 Command is not supported.\r\n"},
        {"OPTS MLST type;", "502 Command is not supported.\r\n"},
        {"CWD", "502 Command is not supported.\r\n"},
        {"CWD /docs/../../x", "550 No such file or directory.\r\n"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the count and the packet at index 0 belong to this command
        // alone.
        sink.clear();
        command(7, c.line);
        ASSERT_EQ(replies().size(), 1u) << c.line;
        EXPECT_EQ(replies()[0], c.reply) << c.line;
        EXPECT_EQ(sink.packets()[0].client, 7u);
        EXPECT_EQ(sink.packets()[0].sequence, 0u);
        EXPECT_TRUE(sink.packets()[0].last);
    }
}

// Three ways to get silence: a client that never connected, one that has left, and a connected one
// while no sink is installed.
TEST_F(ShareFtpdTest, UnknownClientsAndMissingSinkGetNothing)
{
    command(9, "PWD");
    EXPECT_TRUE(sink.packets().empty());
    server.client_connected(9);
    server.client_disconnected(9);
    command(9, "PWD");
    EXPECT_TRUE(sink.packets().empty());
    server.client_connected(9);
    server.set_listener(nullptr);
    command(9, "PWD");
    EXPECT_TRUE(sink.packets().empty());
}

TEST_F(ShareFtpdTest, ListsSharesInTheRootAndChangesFolders)
{
    server.client_connected(1);
    command(1, "LIST");
    auto packets = sink.packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].data, "150 Data connection accepted; transfer starting.\r\n");
    EXPECT_EQ(packets[1].type, ListData);
    EXPECT_EQ(packets[1].data, "");
    // The id counter starts at 1 and is raised before use, so the first listing carries 2 and the
    // next one 3. Replies carry 0 and use up no id.
    EXPECT_EQ(packets[1].sequence, 2u);
    EXPECT_TRUE(packets[1].last);

    write_file("docs/readme.txt", 5);
    std::filesystem::create_directories(root / "docs" / "sub");
    EXPECT_TRUE(server.add_share("docs", (root / "docs").string(), false));
    // The name is taken and replace is false, so the first path stays in place; the LIST and CWD
    // checks below rely on it.
    EXPECT_FALSE(server.add_share("docs", "/nowhere", false));
    EXPECT_TRUE(server.add_share("arch", (root / "docs").string(), false));
    sink.clear();
    command(1, "LIST");
    packets = sink.packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[1].sequence, 3u);
    // "arch" was added last but comes first, because the shares are kept sorted by name.
    EXPECT_EQ(packets[1].data, "drwxr-xr-x    1 1000     100          4096 " + today() + " arch\r\n" +
                                   "drwxr-xr-x    1 1000     100          4096 " + today() + " docs\r\n");

    // Relative steps build on the current folder: docs, then docs/sub, then back to docs. The
    // failed change to a plain file leaves the folder at docs, which is why the next ".." ends at
    // the root.
    sink.clear();
    command(1, "CWD docs");
    command(1, "PWD");
    command(1, "CWD sub");
    command(1, "CWD ..");
    command(1, "CWD /docs/readme.txt");
    command(1, "CWD ..");
    command(1, "PWD");
    EXPECT_EQ(replies(), (std::vector<std::string>{
                             "250 Directory successfully changed.\r\n", "257 \"/docs\"\r\n",
                             "250 Directory successfully changed.\r\n", "250 Directory successfully changed.\r\n",
                             "550 No such file or directory.\r\n", "250 Directory successfully changed.\r\n",
                             "257 \"/\"\r\n"}));

    // A client connecting again starts over at the root.
    command(1, "CWD docs");
    // Connecting puts a new handler in place of the old one, and a new handler's folder is "/".
    server.client_connected(1);
    sink.clear();
    command(1, "PWD");
    EXPECT_EQ(replies().back(), "257 \"/\"\r\n");
}

// Entry order is up to the file system, so each line is searched for in the text instead of
// comparing the whole listing.
TEST_F(ShareFtpdTest, ListsAFolderWithSizesKindsAndUtf8Names)
{
    write_file("share/a.bin", 1234);
    write_file("share/\xF0\x9F\x98\x80.txt", 3);
    std::filesystem::create_directories(root / "share" / "inner");
    server.add_share("s", (root / "share").string(), false);
    server.client_connected(1);
    command(1, "CWD /s");
    sink.clear();
    command(1, "LIST");
    const auto packets = sink.packets();
    ASSERT_EQ(packets.size(), 2u);
    const std::string& text = packets[1].data;
    EXPECT_NE(text.find("-rw-r--r--    1 1000     100          1234 " + today() + " a.bin\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find(" \xF0\x9F\x98\x80.txt\r\n"), std::string::npos) << text;
    // Stops before the size column, because a folder's size depends on the file system.
    EXPECT_NE(text.find("drwxr-xr-x    1 1000     100 "), std::string::npos);
    EXPECT_EQ(text.find(" .\r\n"), std::string::npos);

    // A current folder whose share went away lists nothing.
    server.remove_share("s");
    // The client still stands in "/s", but that path no longer maps to a real one. Both packets
    // are sent all the same, the listing with no data.
    sink.clear();
    command(1, "LIST");
    ASSERT_EQ(sink.packets().size(), 2u);
    EXPECT_EQ(sink.packets()[1].data, "");
}

// A path fails in the same way whether it is missing, a folder or outside the shares.
// "/docs/../outside.txt" becomes "/outside.txt", which is looked up as a share name and not found,
// although the file does exist next to the shared folder.
TEST_F(ShareFtpdTest, SizeAndRetrRefuseWhatIsNotAFileInsideAShare)
{
    write_file("docs/a.bin", 65537);
    write_file("docs/empty", 0);
    write_file("outside.txt", 10);
    server.add_share("docs", (root / "docs").string(), false);
    server.client_connected(3);
    const struct {
        const char* line;
        const char* reply;
    } cases[] = {
        {"SIZE /docs/a.bin", "213 65537\r\n"},
        {"SIZE /docs/empty", "213 0\r\n"},
        {"SIZE /docs/missing", "550 No such file or directory.\r\n"},
        {"SIZE /docs", "550 No such file or directory.\r\n"},
        {"SIZE /docs/..\\..\\outside.txt", "550 No such file or directory.\r\n"},
        {"SIZE /docs/../outside.txt", "550 No such file or directory.\r\n"},
        {"RETR ../../etc/passwd", "550 No such file or directory.\r\n"},
        {"RETR /docs/missing", "550 No such file or directory.\r\n"},
        {"RETR /docs", "550 No such file or directory.\r\n"},
        {"RETR", "502 Command is not supported.\r\n"},
    };
    for (const auto& c : cases) {
        sink.clear();
        command(3, c.line);
        ASSERT_EQ(replies().size(), 1u) << c.line;
        EXPECT_EQ(replies()[0], c.reply) << c.line;
    }
    EXPECT_EQ(server.transfer_count(), 0u);
    // Called directly, map_path gets the path before any normalizing and refuses the parent step,
    // even though "/docs/x/../y" would stay inside the share.
    EXPECT_EQ(server.map_path("/docs/x/../y"), "");
    // Mapping does not check that the target exists: there is no file "y".
    EXPECT_EQ(server.map_path("/docs/y"), (root / "docs" / "y").string());
}
