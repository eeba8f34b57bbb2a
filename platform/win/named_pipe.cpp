// Named pipes as Unix stream sockets in the per-user runtime folder.
#include "io_dispatch.h"
#include "win/win_api.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace vnwin {

namespace {

constexpr ULONG_PTR kStatusPending = 0x103;
constexpr char kPipePrefix[] = "\\\\.\\pipe\\";

struct ListenSocket {
    ~ListenSocket()
    {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(path.c_str());
        }
    }
    std::string path;
    int fd = -1;
};

std::mutex g_listenMutex;
std::map<std::string, std::weak_ptr<ListenSocket>> g_listeners;

struct PipeObject : KernelObject {
    PipeObject() : KernelObject(Kind::Pipe) {}
    ~PipeObject() override
    {
        for (auto& op : ops)
            op->cancel();
        if (fd >= 0)
            ::close(fd);
    }
    void track(const std::shared_ptr<PendingOp>& op)
    {
        std::erase_if(ops, [](const std::shared_ptr<PendingOp>& old) {
            std::lock_guard guard(old->mutex);
            return old->cancelled;
        });
        ops.push_back(op);
    }
    bool server = false;
    int fd = -1;
    std::shared_ptr<ListenSocket> listener;
    std::vector<std::shared_ptr<PendingOp>> ops;
};

DWORD errnoToWin(int error)
{
    switch (error) {
    case ENOENT:
    case ECONNREFUSED:
        return ERROR_FILE_NOT_FOUND;
    case EAGAIN:
        return ERROR_PIPE_BUSY;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EPIPE:
    case ECONNRESET:
        return ERROR_NO_DATA;
    default:
        return ERROR_INVALID_PARAMETER;
    }
}

// "\\.\pipe\<name>" -> socket address; false for another path or a name that could leave the folder.
bool pipeAddress(LPCSTR path, sockaddr_un& address, std::string& socketPath)
{
    if (!path || std::strncmp(path, kPipePrefix, sizeof kPipePrefix - 1) != 0)
        return false;
    const std::string name = path + sizeof kPipePrefix - 1;
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    socketPath = VnWinRuntimeDir() + "/" + name;
    if (socketPath.size() >= sizeof address.sun_path)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    return true;
}

std::shared_ptr<EventObject> overlappedEvent(OVERLAPPED* overlapped)
{
    if (!overlapped || !overlapped->hEvent)
        return {};
    return lookupAs<EventObject>(overlapped->hEvent, Kind::Event);
}

bool waitFd(int fd, short events)
{
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, -1) > 0;
}

std::shared_ptr<ListenSocket> openListener(const sockaddr_un& address, const std::string& socketPath)
{
    std::lock_guard guard(g_listenMutex);
    if (auto live = g_listeners[socketPath].lock())
        return live;
    auto listener = std::make_shared<ListenSocket>();
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EADDRINUSE) {
            ::close(fd);
            return {};
        }
        // Someone's socket file: take it over only when nobody serves it any more.
        int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool served = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
                            || errno == EAGAIN;
        ::close(probe);
        if (served || ::unlink(socketPath.c_str()) != 0
            || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            errno = EACCES;
            return {};
        }
    }
    // Owner only, inside a folder that is owner only as well.
    ::chmod(socketPath.c_str(), 0600);
    if (::listen(fd, 16) != 0) {
        ::close(fd);
        ::unlink(socketPath.c_str());
        return {};
    }
    listener->fd = fd;
    listener->path = socketPath;
    g_listeners[socketPath] = listener;
    return listener;
}

void startPending(OVERLAPPED* overlapped, const std::shared_ptr<EventObject>& event)
{
    overlapped->Internal = kStatusPending;
    overlapped->InternalHigh = 0;
    event->reset();
}

BOOL pipeRead(const std::shared_ptr<PipeObject>& pipe, void* buffer, DWORD length, DWORD* done,
              OVERLAPPED* overlapped)
{
    if (done)
        *done = 0;
    if (pipe->fd < 0) {
        SetLastError(ERROR_BROKEN_PIPE);
        return FALSE;
    }
    if (!overlapped) {
        for (;;) {
            const ssize_t n = ::recv(pipe->fd, buffer, length, 0);
            if (n > 0) {
                if (done)
                    *done = static_cast<DWORD>(n);
                return TRUE;
            }
            if (n < 0 && errno == EAGAIN && waitFd(pipe->fd, POLLIN))
                continue;
            SetLastError(ERROR_BROKEN_PIPE);
            return FALSE;
        }
    }
    auto event = overlappedEvent(overlapped);
    if (!event) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    startPending(overlapped, event);
    const ssize_t n = ::recv(pipe->fd, buffer, length, MSG_DONTWAIT);
    if (n > 0) {
        overlapped->Internal = 0;
        overlapped->InternalHigh = static_cast<ULONG_PTR>(n);
        if (done)
            *done = static_cast<DWORD>(n);
        return TRUE;
    }
    if (n < 0 && errno == EAGAIN) {
        auto op = std::make_shared<PendingOp>();
        op->fd = pipe->fd;
        op->events = POLLIN;
        const int fd = pipe->fd;
        op->progress = [fd, buffer, length, overlapped] {
            const ssize_t got = ::recv(fd, buffer, length, MSG_DONTWAIT);
            if (got < 0 && errno == EAGAIN)
                return false;
            overlapped->Internal = got > 0 ? 0 : ERROR_BROKEN_PIPE;
            overlapped->InternalHigh = got > 0 ? static_cast<ULONG_PTR>(got) : 0;
            return true;
        };
        pipe->track(op);
        event->addOp(op);
        SetLastError(ERROR_IO_PENDING);
        return FALSE;
    }
    overlapped->Internal = ERROR_BROKEN_PIPE;
    SetLastError(ERROR_BROKEN_PIPE);
    return FALSE;
}

} // namespace

BOOL pipeWrite(const std::shared_ptr<KernelObject>& object, const void* data, DWORD length, DWORD* done,
               OVERLAPPED* overlapped)
{
    auto pipe = std::static_pointer_cast<PipeObject>(object);
    if (done)
        *done = 0;
    if (pipe->fd < 0) {
        SetLastError(ERROR_NO_DATA);
        return FALSE;
    }
    const auto* bytes = static_cast<const char*>(data);
    if (!overlapped) {
        DWORD sent = 0;
        while (sent < length) {
            const ssize_t n = ::send(pipe->fd, bytes + sent, length - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<DWORD>(n);
                continue;
            }
            if (n < 0 && errno == EAGAIN && waitFd(pipe->fd, POLLOUT))
                continue;
            SetLastError(ERROR_NO_DATA);
            return FALSE;
        }
        if (done)
            *done = sent;
        return TRUE;
    }
    auto event = overlappedEvent(overlapped);
    if (!event) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    startPending(overlapped, event);
    ssize_t n = ::send(pipe->fd, bytes, length, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno != EAGAIN) {
        overlapped->Internal = ERROR_NO_DATA;
        SetLastError(ERROR_NO_DATA);
        return FALSE;
    }
    const DWORD first = n > 0 ? static_cast<DWORD>(n) : 0;
    if (first == length) {
        overlapped->Internal = 0;
        overlapped->InternalHigh = length;
        if (done)
            *done = length;
        return TRUE;
    }
    // A pipe write completes whole: the rest goes out as the socket drains.
    auto op = std::make_shared<PendingOp>();
    op->fd = pipe->fd;
    op->events = POLLOUT;
    const int fd = pipe->fd;
    auto sent = std::make_shared<DWORD>(first);
    op->progress = [fd, bytes, length, overlapped, sent] {
        while (*sent < length) {
            const ssize_t more = ::send(fd, bytes + *sent, length - *sent, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (more > 0) {
                *sent += static_cast<DWORD>(more);
                continue;
            }
            if (more < 0 && errno == EAGAIN)
                return false;
            overlapped->Internal = ERROR_NO_DATA;
            overlapped->InternalHigh = *sent;
            return true;
        }
        overlapped->Internal = 0;
        overlapped->InternalHigh = length;
        return true;
    };
    pipe->track(op);
    event->addOp(op);
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

namespace {

HANDLE openPipeClient(LPCSTR path)
{
    sockaddr_un address{};
    std::string socketPath;
    if (!pipeAddress(path, address, socketPath)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        SetLastError(errnoToWin(error));
        return INVALID_HANDLE_VALUE;
    }
    auto pipe = std::make_shared<PipeObject>();
    pipe->fd = fd;
    return addHandle(pipe);
}

} // namespace

DiskFileObject::~DiskFileObject()
{
    if (fd >= 0)
        ::close(fd);
}

BOOL diskWrite(const std::shared_ptr<KernelObject>& object, const void* data, DWORD length, DWORD* done)
{
    auto file = std::static_pointer_cast<DiskFileObject>(object);
    const ssize_t n = ::write(file->fd, data, length);
    if (done)
        *done = n > 0 ? static_cast<DWORD>(n) : 0;
    if (n < 0) {
        SetLastError(errnoToWin(errno));
        return FALSE;
    }
    return TRUE;
}

} // namespace vnwin

using namespace vnwin;

std::string VnWinRuntimeDir()
{
    std::string dir;
    if (const char* own = std::getenv("VN_RUNTIME_DIR"); own && *own)
        dir = own;
    else if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg)
        dir = std::string(xdg) + "/vornic";
    else
        dir = "/tmp/vornic-" + std::to_string(getuid());
    ::mkdir(dir.c_str(), 0700);
    ::chmod(dir.c_str(), 0700);
    return dir;
}

namespace {

void logOpen(const char* call, LPCSTR path, HANDLE result)
{
    const std::string fields = "{\"path\":" + VnWinJsonText(path ? path : "") + ",\"ok\":"
                               + (result != INVALID_HANDLE_VALUE ? "true" : "false")
                               + ",\"error\":" + std::to_string(result != INVALID_HANDLE_VALUE ? 0 : GetLastError()) + "}";
    const DWORD error = GetLastError();
    VnWinCallLog(call, fields.c_str());
    SetLastError(error);
}

} // namespace

HANDLE CreateFileA(LPCSTR path, DWORD, DWORD, SECURITY_ATTRIBUTES*, DWORD, DWORD, HANDLE)
{
    if (path && std::strcmp(path, "CONOUT$") == 0)
        return openConsoleOutput();
    HANDLE pipe = openPipeClient(path);
    logOpen("CreateFileA", path, pipe);
    return pipe;
}

HANDLE CreateNamedPipeA(LPCSTR path, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, SECURITY_ATTRIBUTES*)
{
    sockaddr_un address{};
    std::string socketPath;
    if (!pipeAddress(path, address, socketPath)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto listener = openListener(address, socketPath);
    if (!listener) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    auto pipe = std::make_shared<PipeObject>();
    pipe->server = true;
    pipe->listener = std::move(listener);
    HANDLE handle = addHandle(pipe);
    logOpen("CreateNamedPipeA", path, handle);
    return handle;
}

BOOL ConnectNamedPipe(HANDLE handle, OVERLAPPED* overlapped)
{
    auto pipe = lookupAs<PipeObject>(handle, Kind::Pipe);
    if (!pipe || !pipe->server) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (pipe->fd >= 0) {
        SetLastError(ERROR_PIPE_CONNECTED);
        return FALSE;
    }
    const int listenFd = pipe->listener->fd;
    if (!overlapped) {
        for (;;) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                pipe->fd = fd;
                return TRUE;
            }
            if (errno != EAGAIN || !waitFd(listenFd, POLLIN)) {
                SetLastError(errnoToWin(errno));
                return FALSE;
            }
        }
    }
    auto event = overlappedEvent(overlapped);
    if (!event) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    startPending(overlapped, event);
    const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
        pipe->fd = fd;
        overlapped->Internal = 0;
        SetLastError(ERROR_PIPE_CONNECTED);
        return FALSE;
    }
    if (errno != EAGAIN) {
        SetLastError(errnoToWin(errno));
        return FALSE;
    }
    auto op = std::make_shared<PendingOp>();
    op->fd = listenFd;
    op->events = POLLIN;
    PipeObject* raw = pipe.get();  // the op is cancelled before the pipe goes
    op->progress = [raw, listenFd, overlapped] {
        const int accepted = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (accepted < 0 && errno == EAGAIN)
            return false;
        if (accepted >= 0)
            raw->fd = accepted;
        overlapped->Internal = accepted >= 0 ? 0 : ERROR_BROKEN_PIPE;
        return true;
    };
    pipe->track(op);
    event->addOp(op);
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD length, DWORD* done, OVERLAPPED* overlapped)
{
    auto object = lookup(handle);
    if (object && object->kind == Kind::Pipe)
        return pipeRead(std::static_pointer_cast<PipeObject>(object), buffer, length, done, overlapped);
    if (object && object->kind == Kind::DiskFile) {
        const ssize_t n = ::read(std::static_pointer_cast<DiskFileObject>(object)->fd, buffer, length);
        if (done)
            *done = n > 0 ? static_cast<DWORD>(n) : 0;
        return n >= 0 ? TRUE : FALSE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL GetOverlappedResult(HANDLE, OVERLAPPED* overlapped, DWORD* done, BOOL wait)
{
    if (!overlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (overlapped->Internal == kStatusPending) {
        if (!wait || !overlapped->hEvent) {
            SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        }
        while (overlapped->Internal == kStatusPending)
            WaitForSingleObject(overlapped->hEvent, 100);
    }
    if (done)
        *done = static_cast<DWORD>(overlapped->InternalHigh);
    if (overlapped->Internal != 0) {
        SetLastError(static_cast<DWORD>(overlapped->Internal));
        return FALSE;
    }
    return TRUE;
}

BOOL GetNamedPipeClientProcessId(HANDLE handle, DWORD* processId)
{
    auto pipe = lookupAs<PipeObject>(handle, Kind::Pipe);
    if (!pipe || !pipe->server || pipe->fd < 0 || !processId) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(pipe->fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    *processId = static_cast<DWORD>(credentials.pid);
    return TRUE;
}

HANDLE VnWinHandleFromFd(int fd)
{
    return addHandle(std::make_shared<DiskFileObject>(fd));
}

DWORD GetFileType(HANDLE handle)
{
    auto object = lookup(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FILE_TYPE_UNKNOWN;
    }
    switch (object->kind) {
    case Kind::Console:
        return FILE_TYPE_CHAR;
    case Kind::Pipe:
        return FILE_TYPE_PIPE;
    case Kind::DiskFile:
        return FILE_TYPE_DISK;
    default:
        return FILE_TYPE_UNKNOWN;
    }
}
