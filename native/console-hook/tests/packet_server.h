#pragma once
// The core's end of the hook's pipe inside a test: reads the packet stream
// and keeps each packet.

#include "win/win_api.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hooktest {

struct Packet {
    uint8_t type;
    std::string header;  // the 8 header bytes
    std::string payload;
};

class PacketServer {
public:
    PacketServer()
    {
        path_ = "\\\\.\\pipe\\A262AD1E-C7E0-42C3-8A20-E532F767EEEE_8FCD6677-99D0-476B-BEDB-972063FC4982_"
                + std::to_string(GetCurrentProcessId());
        pipe_ = CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_DUPLEX, 0, 1, 0, 0, 0, nullptr);
        worker_ = std::thread([this] { run(); });
    }
    ~PacketServer()
    {
        if (!connected_.load()) {
            // Nobody came: a passing client lets the accept return.
            HANDLE visitor = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (visitor != INVALID_HANDLE_VALUE)
                CloseHandle(visitor);
        }
        if (worker_.joinable())
            worker_.join();
        CloseHandle(pipe_);
    }
    bool valid() const { return pipe_ != INVALID_HANDLE_VALUE; }
    // Waits for a packet of the type; returns the packets before it and forgets them.
    std::vector<Packet> until(uint8_t type)
    {
        std::unique_lock lock(mutex_);
        std::vector<Packet> before;
        const bool seen = changed_.wait_for(lock, std::chrono::seconds(3), [&] {
            for (const auto& p : packets_)
                if (p.type == type)
                    return true;
            return false;
        });
        if (!seen)
            return {Packet{0xFF, {}, {}}};
        size_t i = 0;
        for (; packets_[i].type != type; ++i)
            before.push_back(packets_[i]);
        packets_.erase(packets_.begin(), packets_.begin() + static_cast<std::ptrdiff_t>(i + 1));
        return before;
    }
    bool closed()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(3), [&] { return closed_; });
    }

private:
    void run()
    {
        if (!valid() || !ConnectNamedPipe(pipe_, nullptr))
            return;
        connected_ = true;
        std::string stream;
        char buffer[65536];
        DWORD got = 0;
        while (ReadFile(pipe_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            stream.append(buffer, got);
            while (stream.size() >= 8) {
                uint32_t length = 0;
                for (int i = 0; i < 4; ++i)
                    length |= static_cast<uint32_t>(static_cast<uint8_t>(stream[4 + i])) << (8 * i);
                if (stream.size() < 8 + length)
                    break;
                {
                    std::lock_guard guard(mutex_);
                    packets_.push_back(Packet{static_cast<uint8_t>(stream[0]), stream.substr(0, 8), stream.substr(8, length)});
                }
                changed_.notify_all();
                stream.erase(0, 8 + length);
            }
        }
        std::lock_guard guard(mutex_);
        closed_ = true;
        changed_.notify_all();
    }

    std::string path_;
    std::atomic<bool> connected_{false};
    HANDLE pipe_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Packet> packets_;
    bool closed_ = false;
};

inline int16_t field16(const std::string& payload, size_t offset)
{
    return static_cast<int16_t>(static_cast<uint8_t>(payload[offset]) | (static_cast<uint8_t>(payload[offset + 1]) << 8));
}

} // namespace hooktest
