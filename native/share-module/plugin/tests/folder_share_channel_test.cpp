// The channel handler driven through an in-memory channel, as the core drives it.
#include "vn_remote_plugin_folder_share.h"

#include "message_header.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

using namespace share_module;

namespace {

using Bytes = std::string;

// Reads block until the test feeds bytes or closes; writes from any thread.
class QueueChannel final : public plinth::CReference, public IRawChannel {
public:
    void feed(const Bytes& bytes)
    {
        std::lock_guard lock(mutex_);
        in_ += bytes;
        changed_.notify_all();
    }
    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        changed_.notify_all();
    }
    int Read(void* buffer, uint32_t size, uint32_t* count, uint32_t) override
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return closed_ || !in_.empty(); });
        if (in_.empty())
            return -1;
        const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(in_.size()));
        std::memcpy(buffer, in_.data(), n);
        in_.erase(0, n);
        *count = n;
        return 0;
    }
    int Write(const void* buffer, uint32_t size, uint32_t* count, uint32_t) override
    {
        std::lock_guard lock(mutex_);
        out_.emplace_back(static_cast<const char*>(buffer), size);
        *count = size;
        changed_.notify_all();
        return 0;
    }
    std::vector<Bytes> wait_packets(size_t n, int ms = 3000)
    {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return out_.size() >= n; });
        return out_;
    }
    std::vector<Bytes> packets()
    {
        std::lock_guard lock(mutex_);
        return out_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Bytes in_;
    bool closed_ = false;
    std::vector<Bytes> out_;
};

Bytes packet(uint8_t type, uint32_t client, const Bytes& data, uint32_t sequence = 0)
{
    Bytes out(17, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    write_le32(p, static_cast<uint32_t>(9 + data.size()));
    p[4] = type;
    write_be32(p + 8, client);
    write_be32(p + 12, sequence);
    return out + data;
}

Bytes reply(uint32_t client, const Bytes& line)
{
    Bytes out = packet(0, client, line + "\r\n");
    out[16] = 1;
    return out;
}

class ShareChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plugin = new VNRemotePluginFolderShare;
        channel = new QueueChannel;
        ASSERT_EQ(plugin->AttachChannel(channel.get()), 0);
        runner = std::thread([this] { runResult = plugin->RunChannel(); });
    }
    void TearDown() override
    {
        channel->close();
        if (runner.joinable())
            runner.join();
    }

    plinth::CRefObj<VNRemotePluginFolderShare> plugin;
    plinth::CRefObj<QueueChannel> channel;
    std::thread runner;
    int runResult = -1;
};

} // namespace

TEST_F(ShareChannelTest, AnswersPwdWithExactlyOnePacket)
{
    // What the host holds after create reaches the plug-in interface without type information.
    wirekits::IVNModInterface* handedOut = plugin.get();
    EXPECT_EQ(static_cast<IControlFolderSharePlugin*>(handedOut), plugin.get());

    channel->feed(packet(1, 7, "") + packet(0, 7, "PWD"));
    auto out = channel->wait_packets(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    out = channel->packets();
    ASSERT_EQ(out.size(), 1u);
    const Bytes expected = Bytes("\x12\0\0\0\0\0\0\0\0\0\0\x07\0\0\0\0\x01", 17) + "257 \"/\"\r\n";
    EXPECT_EQ(out[0], expected);
}

TEST_F(ShareChannelTest, BadInputIsDroppedAndReadingGoesOn)
{
    Bytes shortCmd(16, '\0');
    shortCmd[0] = 8; // body of 8 bytes: too short for the head
    // Over the limit: refused, and its body (a PWD that must not be answered) skipped whole.
    const uint32_t overLimit = static_cast<uint32_t>(kDefaultMaxBody + 1);
    Bytes huge(8, '\0');
    write_le32(reinterpret_cast<uint8_t*>(huge.data()), overLimit);
    Bytes hidden = packet(0, 7, "PWD");
    huge += hidden + Bytes(overLimit - hidden.size(), 'x');
    channel->feed(packet(1, 7, "") + shortCmd + packet(3, 7, "listing") + packet(0, 8, "PWD") + huge +
                  packet(5, 7, "abc") + packet(0, 7, "NOOP"));
    auto out = channel->wait_packets(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    out = channel->packets();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], reply(7, "502 Command is not supported."));
}

TEST_F(ShareChannelTest, StopSilencesAndAReattachServesTheSameClients)
{
    channel->feed(packet(1, 7, "") + packet(0, 7, "OPTS UTF8 ON"));
    ASSERT_EQ(channel->wait_packets(1).size(), 1u);
    channel->close();
    runner.join();
    EXPECT_EQ(runResult, 0);

    EXPECT_EQ(plugin->StopChannel(), 0);
    auto second = plinth::CRefObj<QueueChannel>(new QueueChannel);
    EXPECT_EQ(plugin->AttachChannel(nullptr), 0);
    EXPECT_EQ(plugin->AttachChannel(second.get()), 0);
    EXPECT_TRUE(plugin->AddShareFolder("docs", "/tmp", false));
    EXPECT_FALSE(plugin->AddShareFolder("docs", "/nowhere", false));
    channel = second;
    runner = std::thread([this] { runResult = plugin->RunChannel(); });
    channel->feed(packet(0, 7, "CWD docs"));
    auto out = channel->wait_packets(1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], reply(7, "250 Directory successfully changed."));
    EXPECT_TRUE(plugin->RemoveShareFolder("docs", false));
    EXPECT_FALSE(plugin->RemoveShareFolder("docs", false));
}

TEST_F(ShareChannelTest, RetrFlowsWithTheWindowAndAcks)
{
    char templ[] = "/tmp/share-channel-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    const std::filesystem::path root = templ;
    {
        std::ofstream out(root / "big", std::ios::binary);
        out << std::string(5 * 1024 * 1024, 'x');
    }
    plugin->AddShareFolder("d", root.string().c_str(), false);
    channel->feed(packet(1, 7, "") + packet(0, 7, "RETR /d/big"));
    auto out = channel->wait_packets(65, 5000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    out = channel->packets();
    ASSERT_EQ(out.size(), 65u); // the 150 reply, then 64 chunks of 64 KiB
    EXPECT_EQ(out[0], reply(7, "150 Opening BINARY mode data connection for big (5242880 bytes)"));
    const uint32_t transfer = read_be32(reinterpret_cast<const uint8_t*>(out[1].data()) + 12);
    EXPECT_EQ(out[1][4], 4);
    EXPECT_EQ(out[1].size(), 17u + 65536u);

    // A 12-byte ack carries no count; a 13-byte one opens the window again.
    channel->feed(packet(5, 7, Bytes(3, '\0'), transfer));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(channel->packets().size(), 65u);
    Bytes count(4, '\0');
    write_be32(reinterpret_cast<uint8_t*>(count.data()), 1024 * 1024);
    channel->feed(packet(5, 7, count, transfer));
    out = channel->wait_packets(81, 5000);
    ASSERT_EQ(out.size(), 81u); // 16 more chunks: the whole file, though not yet its end
    EXPECT_EQ(out.back()[16], 0);
    // 5 MiB ends at a chunk boundary: the empty last packet needs room in the window.
    channel->feed(packet(5, 7, count, transfer));
    out = channel->wait_packets(82, 5000);
    ASSERT_EQ(out.size(), 82u);
    EXPECT_EQ(out.back().size(), 17u);
    EXPECT_EQ(out.back()[16], 1);
    std::filesystem::remove_all(root);
}
