// vn-corepipe-standin: the core's console pipe server. Serves the pipe of
// one console program and writes each console packet it reads as a JSON
// line {type, length, header, payload} to its call log.
#include "win/win_api.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kPipeRoot[] = "\\\\.\\pipe\\A262AD1E-C7E0-42C3-8A20-E532F767EEEE_8FCD6677-99D0-476B-BEDB-972063FC4982_";

std::string hex(const unsigned char* data, size_t length, const char* separator)
{
    std::string out;
    char two[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", data[i]);
        if (i && *separator)
            out += separator;
        out += two;
    }
    return out;
}

class PacketLog {
public:
    explicit PacketLog(FILE* file) : file_(file) {}
    void event(const char* name)
    {
        std::fprintf(file_, "{\"event\":\"%s\"}\n", name);
        std::fflush(file_);
    }
    // Splits the byte stream by the 8-byte header; a partial packet waits for more bytes.
    void feed(const char* data, size_t length)
    {
        pending_.append(data, length);
        while (pending_.size() >= 8) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(pending_.data());
            const uint32_t size = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<uint32_t>(bytes[7]) << 24);
            if (pending_.size() < 8u + size)
                return;
            std::fprintf(file_, "{\"type\":%u,\"length\":%u,\"header\":\"%s\",\"payload\":\"%s\"}\n", bytes[0], size,
                         hex(bytes, 8, " ").c_str(), hex(bytes + 8, size, "").c_str());
            std::fflush(file_);
            pending_.erase(0, 8u + size);
        }
    }
    void reset() { pending_.clear(); }

private:
    FILE* file_;
    std::string pending_;
};

std::atomic<bool> g_stop{false};
HANDLE g_closeEvent = nullptr;

// Control socket: one line per connection, "close" (drop the client) or "stop".
void controlLoop(const std::string& path)
{
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ::unlink(path.c_str());
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 4) != 0)
        return;
    while (!g_stop.load()) {
        const int client = ::accept(server, nullptr, nullptr);
        if (client < 0)
            continue;
        char line[64] = {};
        const ssize_t n = ::recv(client, line, sizeof line - 1, 0);
        const std::string command = n > 0 ? std::string(line, static_cast<size_t>(n)) : std::string();
        if (command.rfind("close", 0) == 0) {
            SetEvent(g_closeEvent);
        } else if (command.rfind("stop", 0) == 0) {
            g_stop = true;
            SetEvent(g_closeEvent);
        }
        ::send(client, "ok\n", 3, MSG_NOSIGNAL);
        ::close(client);
    }
    ::close(server);
    ::unlink(path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    std::string pid;
    std::string logPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::printf("usage: vn-corepipe-standin --pid <console pid> --log <file>\n"
                        "Serves the console hook's pipe for that process and writes each packet as a JSON\n"
                        "line {type, length, header, payload}. Control: vn-corepipe-ctl <pid> close|stop.\n");
            return 0;
        }
        if (arg == "--pid" && i + 1 < argc)
            pid = argv[++i];
        else if (arg == "--log" && i + 1 < argc)
            logPath = argv[++i];
    }
    if (pid.empty() || logPath.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "vn-corepipe-standin: --pid <digits> and --log <file> are required\n");
        return 1;
    }
    FILE* file = std::fopen(logPath.c_str(), "a");
    if (!file)
        return 1;
    PacketLog log(file);
    g_closeEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread control(controlLoop, VnWinRuntimeDir() + "/vn-corepipe-" + pid + ".ctl");
    control.detach();

    const std::string path = kPipeRoot + pid;
    HANDLE readEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE pipe = CreateNamedPipeA(path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, 0, 1, 0, 0, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "vn-corepipe-standin: cannot serve the pipe, err=%u\n", GetLastError());
        return 1;
    }
    log.event("listening");
    std::vector<char> buffer(65536);
    while (!g_stop.load()) {
        OVERLAPPED block{};
        block.hEvent = readEvent;
        if (!ConnectNamedPipe(pipe, &block)) {
            const DWORD error = GetLastError();
            if (error == ERROR_IO_PENDING) {
                // A "close" without a client changes nothing; only "stop" ends the wait.
                HANDLE waits[] = {readEvent, g_closeEvent};
                while (!g_stop.load() && WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
                }
                DWORD ignored = 0;
                if (g_stop.load() || !GetOverlappedResult(pipe, &block, &ignored, FALSE))
                    continue;
            } else if (error != ERROR_PIPE_CONNECTED) {
                Sleep(50);
                continue;
            }
        }
        log.event("connected");
        log.reset();
        bool open = true;
        while (open && !g_stop.load()) {
            DWORD got = 0;
            OVERLAPPED read{};
            read.hEvent = readEvent;
            if (ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &got, &read)) {
                log.feed(buffer.data(), got);
                continue;
            }
            if (GetLastError() != ERROR_IO_PENDING)
                break;
            HANDLE waits[] = {readEvent, g_closeEvent};
            if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0)
                break;
            open = GetOverlappedResult(pipe, &read, &got, FALSE) && got > 0;
            if (open)
                log.feed(buffer.data(), got);
        }
        // A new instance for the next client before "closed" is logged, so whoever waits for it
        // finds the pipe ready to connect again; the old one is dropped with its connection.
        HANDLE next = CreateNamedPipeA(path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, 0, 1, 0, 0, 0, nullptr);
        CloseHandle(pipe);
        pipe = next;
        log.event("closed");
        if (pipe == INVALID_HANDLE_VALUE)
            break;
    }
    CloseHandle(pipe);
    std::fclose(file);
    return 0;
}
