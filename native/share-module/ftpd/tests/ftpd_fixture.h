/*
 * Gives a test its own server, wired to a sink that copies each packet into a list. A test writes
 * real files, feeds command lines to the server and compares the recorded packets. Replies are
 * recorded before the command call returns, but file chunks come later from the reactor and have
 * to be waited for.
 */
#pragma once
// A temp folder with real files and a file server whose packets are recorded.

#include "vftpd_filesystem.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace share_module::test {

struct Packet {
    uint32_t client;
    uint8_t type;
    std::string data;
    uint32_t sequence;
    bool last;
};

class RecordingSink final : public vftpd_filesystem::ilistener {
public:
    void on_send(uint32_t clientId, uint8_t type, plinth::CRefObj<plinth::IBuffer> data, uint32_t sequence,
                 bool last) override
    {
        // A null buffer is recorded as an empty string, so a test cannot tell the two apart.
        std::string bytes;
        if (data)
            bytes.assign(reinterpret_cast<const char*>(data->GetBuffer()), data->GetLength());
        std::lock_guard lock(mutex_);
        packets_.push_back({clientId, type, std::move(bytes), sequence, last});
        changed_.notify_all();
    }
    std::vector<Packet> packets()
    {
        std::lock_guard lock(mutex_);
        return packets_;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        packets_.clear();
    }
    // Waits until `pred(packets)` holds or a few seconds pass.
    template <class Pred>
    bool wait_for(Pred pred)
    {
        // The predicate runs with the mutex held, so it must use the list it is given and not call
        // back into the sink. On a timeout the result is the predicate's last answer.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return pred(packets_); });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Packet> packets_;
};

class ShareFtpdTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char templ[] = "/tmp/vftpd-test-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root = templ;
        server.set_listener(&sink);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::string write_file(const std::string& relative, size_t size)
    {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        // The i / 251 term keeps the bytes from repeating every 256: byte 0 is 0, but byte 256 is
        // 1793 mod 256 = 1.
        for (size_t i = 0; i < size; ++i)
            out.put(char(i * 7 + i / 251));
        return path.string();
    }
    void command(uint32_t client, const std::string& line)
    {
        server.client_command(client, line.data(), static_cast<uint32_t>(line.size()));
    }
    std::vector<std::string> replies()
    {
        std::vector<std::string> out;
        for (const Packet& p : sink.packets())
            if (p.type == Reply)
                out.push_back(p.data);
        return out;
    }

    std::filesystem::path root;
    RecordingSink sink;
    // Declared after the sink, so it is destroyed first and its destructor stops the reactor while
    // the sink still exists.
    vftpd_filesystem server;
};

} // namespace share_module::test
