/*
 * Runs whole file transfers on a live reactor and checks how they are cut into packets, how they
 * end and how acknowledgements pace them. RETR is sent on the test's thread while the chunks
 * arrive from the reactor, so each test waits on the sink with a predicate. Short sleeps are there
 * to show that nothing more is sent.
 */
#include "ftpd_fixture.h"

#include <fstream>
#include <iterator>
#include <thread>

using namespace share_module;
using namespace share_module::test;

namespace {

std::string read_whole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t file_packets(const std::vector<Packet>& packets)
{
    size_t n = 0;
    // The comparison adds 1 for a file packet and 0 for any other.
    for (const Packet& p : packets)
        n += p.type == FileData;
    return n;
}

// True once the newest packet is file data flagged last. The sink must be cleared between
// transfers, or the end of the previous one would satisfy it at once.
bool finished(const std::vector<Packet>& packets)
{
    return !packets.empty() && packets.back().type == FileData && packets.back().last;
}

} // namespace

class ShareFtpdSendFile : public ShareFtpdTest {
protected:
    // The base set-up comes first because it creates the root and installs the sink. The sink is
    // cleared after CWD, so that reply does not shift the packet positions the tests use.
    void SetUp() override
    {
        ShareFtpdTest::SetUp();
        std::filesystem::create_directories(root / "docs");
        server.add_share("docs", (root / "docs").string(), false);
        server.client_connected(5);
        command(5, "CWD docs");
        sink.clear();
        ASSERT_TRUE(server.reactor().Start(1));
    }
};

TEST_F(ShareFtpdSendFile, SendsChunksWithTheLastFlaggedAndTheBytesIntact)
{
    // A full chunk does not end a transfer: a file of exactly 65536 bytes is followed by an empty
    // packet flagged last. With 65537 bytes the second chunk holds the one byte left over, and a
    // 1-byte file fits in a single packet.
    const struct {
        size_t size;
        std::vector<size_t> chunks;
    } cases[] = {{65537, {65536, 1}}, {65536, {65536, 0}}, {1, {1}}};
    for (const auto& c : cases) {
        const std::string path = write_file("docs/a.bin", c.size);
        sink.clear();
        command(5, "RETR a.bin");
        ASSERT_TRUE(sink.wait_for(finished)) << c.size;
        const auto packets = sink.packets();
        // The reply is at index 0 because RETR sends it before it starts the transfer; the file
        // packets follow from index 1.
        EXPECT_EQ(packets[0].data,
                  "150 Opening BINARY mode data connection for a.bin (" + std::to_string(c.size) + " bytes)\r\n");
        std::string received;
        std::vector<size_t> sizes;
        for (size_t i = 1; i < packets.size(); ++i) {
            EXPECT_EQ(packets[i].type, FileData);
            EXPECT_EQ(packets[i].client, 5u);
            EXPECT_EQ(packets[i].sequence, packets[1].sequence);
            EXPECT_EQ(packets[i].last, i + 1 == packets.size());
            sizes.push_back(packets[i].data.size());
            received += packets[i].data;
        }
        EXPECT_EQ(sizes, c.chunks) << c.size;
        EXPECT_EQ(received, read_whole(path));
        // The table lets go right after the last packet has gone.
        for (int i = 0; i < 500 && server.transfer_count() != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The last packet is recorded before the transfer leaves the table, so the count may still
        // be 1 for a moment; the loop above gives it up to about a second.
        EXPECT_EQ(server.transfer_count(), 0u);
    }
}

TEST_F(ShareFtpdSendFile, EmptyAndVanishedFilesEndAtOnce)
{
    write_file("docs/empty", 0);
    // An empty file is answered with two replies on the calling thread and starts no transfer, so
    // no waiting is needed.
    command(5, "RETR /docs/empty");
    EXPECT_EQ(replies(), (std::vector<std::string>{"125 Data connection already open; Transfer starting.\r\n",
                                                   "226 Transfer complete.\r\n"}));
    EXPECT_EQ(server.transfer_count(), 0u);

    // A file removed before the first step: one packet without data, flagged last.
    sink.clear();
    // Calling send_file directly skips the size check in RETR, which would have answered 550 for
    // this path.
    server.send_file(5, (root / "docs" / "gone").string());
    ASSERT_TRUE(sink.wait_for(finished));
    ASSERT_EQ(sink.packets().size(), 1u);
    EXPECT_EQ(sink.packets()[0].data, "");
}

TEST_F(ShareFtpdSendFile, WindowHoldsFourMebibytesUntilAcknowledged)
{
    // 10 MiB is 160 chunks, far more than the window lets out at first: 64 chunks of 65536 bytes
    // are 4194304 bytes, exactly 4 MiB.
    write_file("docs/big", 10 * 1024 * 1024);
    command(5, "RETR big");
    auto sixtyFour = [](const std::vector<Packet>& p) { return file_packets(p) >= 64; };
    ASSERT_TRUE(sink.wait_for(sixtyFour));
    // Time for a surplus chunk to show up, since the wait above is already met at 64.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    auto packets = sink.packets();
    ASSERT_EQ(file_packets(packets), 64u);
    const uint32_t transferId = packets[1].sequence;

    server.data_ack(5, transferId + 100, 65536); // another transfer: nothing moves
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(file_packets(sink.packets()), 64u);

    // One acknowledged byte leaves 4194303 outstanding, just under the limit, and that is enough
    // for one more whole chunk. The window may thus be overrun by almost a chunk.
    server.data_ack(99, transferId, 1); // found by id alone
    auto sixtyFive = [](const std::vector<Packet>& p) { return file_packets(p) >= 65; };
    ASSERT_TRUE(sink.wait_for(sixtyFive));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(file_packets(sink.packets()), 65u);
    EXPECT_EQ(server.transfer_count(), 1u);

    // A stopped reactor freezes the transfer for good; it stays in the table.
    server.reactor().Stop();
    // This would open the window for the rest of the file, but with the reactor stopped no step
    // runs to use it.
    server.data_ack(5, transferId, 10 * 1024 * 1024);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(file_packets(sink.packets()), 65u);
    EXPECT_EQ(server.transfer_count(), 1u);
}
