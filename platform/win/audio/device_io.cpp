#include "audio/win/device_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Object {
    bool device = false;
    int fd = -1;
    bool manualReset = false;
    std::mutex requestMutex;  // one request at a time on a handle, as a synchronous handle has it
};

thread_local DWORD t_lastError = 0;
std::mutex g_handleMutex;
std::map<uintptr_t, std::shared_ptr<Object>>& handles()
{
    static std::map<uintptr_t, std::shared_ptr<Object>> table;
    return table;
}
uintptr_t g_nextHandle = 0x1000;

HANDLE addObject(std::shared_ptr<Object> object)
{
    std::lock_guard guard(g_handleMutex);
    const uintptr_t key = g_nextHandle;
    g_nextHandle += 4;
    handles()[key] = std::move(object);
    return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<Object> lookup(HANDLE handle)
{
    std::lock_guard guard(g_handleMutex);
    auto it = handles().find(reinterpret_cast<uintptr_t>(handle));
    return it == handles().end() ? nullptr : it->second;
}

bool sendAll(int fd, const void* data, size_t size, int passFd = -1)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    bool first = true;
    while (size > 0) {
        iovec io{const_cast<uint8_t*>(bytes), size};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        if (first && passFd >= 0) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(header), &passFd, sizeof(int));
        }
        const ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        first = false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool receiveAll(int fd, void* data, size_t size)
{
    auto* bytes = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t got = ::recv(fd, bytes, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

std::string narrow(LPCWSTR text)
{
    std::string out;
    for (; text && *text; ++text)
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

PHANDLER_ROUTINE g_ctrlHandler = nullptr;
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(g_signalPipe[1], &byte, 1);
}

} // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

std::string VnAudioRuntimeDir()
{
    std::string dir;
    if (const char* runtime = std::getenv("VN_RUNTIME_DIR"); runtime && *runtime)
        dir = runtime;
    else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
        dir = std::string(xdg) + "/vornic";
    else
        return {};
    ::mkdir(dir.c_str(), 0700);
    return dir;
}

DWORD VnAudioWin32FromStatus(uint32_t status)
{
    switch (status) {
    case 0: return ERROR_SUCCESS;
    case 0xC0000022u: return ERROR_ACCESS_DENIED;
    case 0x80000011u: return ERROR_BUSY;
    case 0xC00000A3u: return ERROR_NOT_READY;
    case 0xC000000Du: return ERROR_INVALID_PARAMETER;
    case 0xC0000023u: return ERROR_INSUFFICIENT_BUFFER;
    case 0xC0000010u: return ERROR_INVALID_FUNCTION;
    case 0xC000009Au: return ERROR_NO_SYSTEM_RESOURCES;
    case 0xC0000008u: return ERROR_INVALID_HANDLE;
    default: return ERROR_GEN_FAILURE;
    }
}

HANDLE CreateFileW(LPCWSTR path, DWORD, DWORD, SECURITY_ATTRIBUTES*, DWORD, DWORD, HANDLE)
{
    const std::string name = narrow(path);
    // Only device names reach a driver; their last part names the host's socket.
    if (name.rfind("\\\\.\\", 0) != 0 || name.size() == 4 || name.find_first_of("/\\", 4) != std::string::npos) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string dir = VnAudioRuntimeDir();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir + "/" + name.substr(4);
    if (dir.empty() || socketPath.size() >= sizeof address.sun_path) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    uint32_t status = 0;
    if (!receiveAll(fd, &status, sizeof status)) {
        ::close(fd);
        SetLastError(ERROR_GEN_FAILURE);
        return INVALID_HANDLE_VALUE;
    }
    if (status != 0) {
        ::close(fd);
        SetLastError(VnAudioWin32FromStatus(status));
        return INVALID_HANDLE_VALUE;
    }
    auto object = std::make_shared<Object>();
    object->device = true;
    object->fd = fd;
    SetLastError(ERROR_SUCCESS);
    return addObject(std::move(object));
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inLength, LPVOID out, DWORD outLength,
                     DWORD* returned, OVERLAPPED*)
{
    if (returned)
        *returned = 0;
    auto object = lookup(device);
    if (!object || !object->device) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // An event handle inside a registration record travels as its descriptor.
    int passFd = -1;
    std::vector<uint8_t> input(static_cast<const uint8_t*>(in), static_cast<const uint8_t*>(in) + (in ? inLength : 0));
    const size_t handleOffset = code == 0x0022A008u ? 8 : code == 0x0022A018u ? 0 : SIZE_MAX;
    if (handleOffset != SIZE_MAX && input.size() >= handleOffset + 8) {
        uint64_t value;
        std::memcpy(&value, input.data() + handleOffset, 8);
        if (auto event = lookup(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value))); event && !event->device)
            passFd = event->fd;
    }
    std::lock_guard guard(object->requestMutex);
    const uint32_t header[4] = {code, static_cast<uint32_t>(input.size()), out ? outLength : 0u,
                                passFd >= 0 ? 1u : 0u};
    std::vector<uint8_t> frame(reinterpret_cast<const uint8_t*>(header),
                               reinterpret_cast<const uint8_t*>(header) + sizeof header);
    frame.insert(frame.end(), input.begin(), input.end());
    uint32_t reply[3];
    if (!sendAll(object->fd, frame.data(), frame.size(), passFd) || !receiveAll(object->fd, reply, sizeof reply)) {
        SetLastError(ERROR_BROKEN_PIPE);
        return FALSE;
    }
    std::vector<uint8_t> output(reply[2]);
    if (reply[2] > (out ? outLength : 0u) || !receiveAll(object->fd, output.data(), output.size())) {
        SetLastError(ERROR_BROKEN_PIPE);
        return FALSE;
    }
    if (!output.empty())
        std::memcpy(out, output.data(), output.size());
    if (reply[0] != 0 && (reply[0] & 0xC0000000u) == 0xC0000000u) {
        SetLastError(VnAudioWin32FromStatus(reply[0]));
        return FALSE;
    }
    if (returned)
        *returned = reply[1];
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCWSTR)
{
    const int fd = eventfd(initialState ? 1 : 0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto object = std::make_shared<Object>();
    object->fd = fd;
    object->manualReset = manualReset != 0;
    return addObject(std::move(object));
}

BOOL SetEvent(HANDLE event)
{
    auto object = lookup(event);
    if (!object || object->device) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(object->fd, &one, sizeof one);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    auto object = lookup(handle);
    if (!object || object->device) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    pollfd entry{object->fd, POLLIN, 0};
    const int timeout = milliseconds == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(milliseconds, INT_MAX));
    int ready;
    do {
        ready = ::poll(&entry, 1, timeout);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return WAIT_TIMEOUT;
    if (!object->manualReset) {
        uint64_t value;
        if (::read(object->fd, &value, sizeof value) != sizeof value)
            return WAIT_TIMEOUT;  // another waiter took it
    }
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE handle)
{
    std::shared_ptr<Object> object;
    {
        std::lock_guard guard(g_handleMutex);
        auto it = handles().find(reinterpret_cast<uintptr_t>(handle));
        if (it == handles().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object = it->second;
        handles().erase(it);
    }
    std::lock_guard guard(object->requestMutex);
    ::close(object->fd);
    return TRUE;
}

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add)
{
    if (!add || !handler)
        return TRUE;
    g_ctrlHandler = handler;
    if (g_signalPipe[0] < 0) {
        if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
            return FALSE;
        std::thread([] {
            char byte;
            while (::read(g_signalPipe[0], &byte, 1) == 1)
                if (g_ctrlHandler)
                    g_ctrlHandler(CTRL_C_EVENT);
        }).detach();
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    }
    return TRUE;
}

DWORD GetModuleFileNameW(HMODULE, WCHAR* buffer, DWORD size)
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0 || !buffer || size == 0)
        return 0;
    const auto length = static_cast<DWORD>(n);
    const DWORD copied = std::min(length, size - 1);
    for (DWORD i = 0; i < copied; ++i)
        buffer[i] = path[i] == '/' ? u'\\' : static_cast<WCHAR>(static_cast<unsigned char>(path[i]));
    buffer[copied] = 0;
    if (length >= size) {
        SetLastError(122);
        return size;
    }
    return copied;
}
