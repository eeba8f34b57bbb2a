// Debugger output, the call log, and message-only windows of other programs.
#include "win/win_api.h"
#include "standin_secrets.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

namespace {

std::mutex g_debugMutex;
vnwin_debug_sink_fn g_sink = nullptr;
void* g_sinkContext = nullptr;

std::mutex g_logMutex;

struct WindowRecord {
    std::string path;
};

std::mutex g_windowMutex;
std::vector<std::unique_ptr<WindowRecord>> g_windows;

bool readAll(int fd, void* data, size_t size)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::recv(fd, bytes, size, 0);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool sendAll(int fd, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string VnWinJsonText(const std::string& text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out + "\"";
}

void VnWinCallLog(const char* call, const char* fieldsJson)
{
    const char* path = std::getenv("VN_WIN_CALL_LOG");
    if (!path || !*path)
        return;
    const std::string fields =
        vn::standin_secrets::maskJsonText(fieldsJson && *fieldsJson ? fieldsJson : "{}");
    vn::standin_secrets::reportLeaks(path, fields);
    std::lock_guard guard(g_logMutex);
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "{\"pid\":%u,\"call\":%s,\"args\":%s}\n", GetCurrentProcessId(), VnWinJsonText(call).c_str(),
                     fields.c_str());
        std::fclose(log);
    }
}

void VnWinSetDebugSink(vnwin_debug_sink_fn sink, void* context)
{
    std::lock_guard guard(g_debugMutex);
    g_sink = sink;
    g_sinkContext = context;
}

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    {
        std::lock_guard guard(g_debugMutex);
        std::fputs(text, stderr);
        std::fflush(stderr);
        if (g_sink)
            g_sink(text, g_sinkContext);
    }
    VnWinCallLog("OutputDebugStringA", ("{\"text\":" + VnWinJsonText(text) + "}").c_str());
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName)
{
    // Class and window name are one name here; a name that could leave the folder finds nothing.
    if (!className || !windowName || std::strcmp(className, windowName) != 0 || std::strchr(className, '/'))
        return nullptr;
    const std::string path = VnWinRuntimeDir() + "/" + className;
    if (::access(path.c_str(), F_OK) != 0)
        return nullptr;
    std::lock_guard guard(g_windowMutex);
    for (auto& window : g_windows)
        if (window->path == path)
            return window.get();
    g_windows.push_back(std::make_unique<WindowRecord>(WindowRecord{path}));
    return g_windows.back().get();
}

// WM_COPYDATA: the window's socket gets {dwData u64, cbData u32, bytes} and answers one 32-bit result.
LRESULT SendMessageA(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_COPYDATA || !window || !lParam)
        return 0;
    std::string path;
    {
        std::lock_guard guard(g_windowMutex);
        for (auto& known : g_windows)
            if (known.get() == window)
                path = known->path;
    }
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return 0;
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    timeval limit{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    LRESULT result = 0;
    const uint64_t kind = data->dwData;
    const uint32_t size = data->cbData;
    int32_t answer = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && sendAll(fd, &kind, 8)
        && sendAll(fd, &size, 4) && sendAll(fd, data->lpData, size) && readAll(fd, &answer, 4))
        result = answer;
    ::close(fd);
    return result;
}
