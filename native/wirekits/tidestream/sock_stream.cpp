#include "tidestream/sock_stream.h"

#include "tidestream/tcp_stream_task.h"

#include "plinth/socket_address.h"
#include "plinth/module_log.h"

#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace tidestream {

namespace {

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINPROGRESS;
}

// Logging may touch errno; the caller's close reason must survive it.
class KeepErrno {
public:
    KeepErrno() : saved_(errno) {}
    ~KeepErrno() { errno = saved_; }
    KeepErrno(const KeepErrno&) = delete;
    KeepErrno& operator=(const KeepErrno&) = delete;

private:
    int saved_;
};

} // namespace

std::string socket_address_text(const sockaddr_storage& address)
{
    if (address.ss_family != AF_INET && address.ss_family != AF_INET6)
        return {};
    plinth::CSocketAddress parsed;
    if (!plinth::sockaddr_to_address(reinterpret_cast<const sockaddr*>(&address), &parsed))
        return {};
    return parsed.ToString();
}

CSockStream::CSockStream(uint32_t side) : CBaseStream(side)
{
}

CSockStream::~CSockStream()
{
    // The handle goes first and is forgotten, so Close below never shuts down
    // a descriptor number the system may already have handed out again.
    const int socket = m_Socket.exchange(-1);
    if (socket >= 0)
        ::close(socket);
    Close(kCloseStreamDestroyed);
    ReleaseRequests();
    IPropertyList_Impl::Clear();
}

bool CSockStream::Close(uint32_t reason)
{
    if (!CBaseStream::Close(reason))
        return false;
    const int socket = m_Socket.load();
    if (socket >= 0)
        ::shutdown(socket, SHUT_RDWR);
    Emit(kEventClosed, nullptr, reason, 0);
    return true;
}

std::string CSockStream::GetLocalAddress()
{
    std::lock_guard guard(m_addressLock);
    return m_localText;
}

std::string CSockStream::GetPeerAddress()
{
    std::lock_guard guard(m_addressLock);
    return m_peerText;
}

void CSockStream::ReadAddresses()
{
    const int socket = m_Socket.load();
    sockaddr_storage local{};
    sockaddr_storage peer{};
    socklen_t length = sizeof local;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        local = sockaddr_storage{};
    length = sizeof peer;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        peer = sockaddr_storage{};
    std::lock_guard guard(m_addressLock);
    m_localAddress = local;
    m_peerAddress = peer;
    m_localText = socket_address_text(local);
    m_peerText = socket_address_text(peer);
}

bool CSockStream::SetSocket(int socket, bool connected)
{
    const int previous = m_Socket.exchange(-1);
    if (previous >= 0) {
        plinth::module_log(2, "[CSockStream] m_Socket member has been set when SetSocket be called, now close it first");
        ::close(previous);
    }
    m_Socket.store(socket);
    SetConnected(connected);
    SetClosed(false);
    ReadAddresses();
    return true;
}

ITCPTaskTracker* CSockStream::SetTracker(ITCPTaskTracker* tracker)
{
    return m_tracker.exchange(tracker);
}

void CSockStream::OnSocketEvent(uint32_t kind)
{
    switch (kind) {
    case kTaskRead:
        m_readWaiting = 0;
        RecvRout(true);
        break;
    case kTaskWrite:
        m_writeWaiting = 0;
        SendRout(true);
        break;
    case kTaskConnect:
        // A stream closed while connecting stays closed: no connected event after the closed one.
        if (IsClosed())
            return;
        ReadAddresses();
        SetConnected(true);
        Emit(kEventConnected, nullptr, 0, 0);
        break;
    default:
        break;
    }
}

uint32_t CSockStream::Emit(int32_t event, plinth::IBuffer* buffer, uint32_t length, uint32_t withoutHandler)
{
    IBaseHandler* handler = GetHandler();
    if (!handler)
        return withoutHandler;
    return handler->Handle(this, event, buffer, length);
}

uint32_t CSockStream::OnRecvComplete(plinth::IBuffer* buffer, uint32_t total)
{
    return Emit(kEventRecvComplete, buffer, total, 0);
}

uint32_t CSockStream::OnSendComplete(plinth::IBuffer* buffer, uint32_t total)
{
    return Emit(kEventSendComplete, buffer, total, 0);
}

uint32_t CSockStream::OnRecvProgress(plinth::IBuffer* buffer, uint32_t count)
{
    return Emit(kEventRecvProgress, buffer, count, 1);
}

uint32_t CSockStream::OnPeekComplete(plinth::IBuffer* buffer, uint32_t count)
{
    return Emit(kEventPeekComplete, buffer, count, 1);
}

uint32_t CSockStream::OnSendProgress(plinth::IBuffer* buffer, uint32_t count)
{
    return Emit(kEventSendProgress, buffer, count, 1);
}

bool CSockStream::WaitReady(short events, uint32_t wait, int& result)
{
    pollfd fd{m_Socket.load(), events, 0};
    const int timeout = wait == kNoTimeout ? -1 : (wait > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(wait));
    result = ::poll(&fd, 1, timeout);
    return result > 0 && (fd.revents & (events | POLLERR | POLLHUP)) != 0;
}

bool CSockStream::RegisterWait(uint32_t kind, std::atomic<uint8_t>& waiting)
{
    ITCPTaskTracker* tracker = m_tracker.load();
    waiting = 1;
    if (kind == kTaskRead) {
        plinth::CRefObj<CTCPStreamTask> task;
        std::lock_guard guard(m_readOwnerLock);
        if (m_readHolder == std::this_thread::get_id()) {
            m_heldRead = true;
            return true;
        }
        return AddReadWaitLocked(task);
    }
    plinth::CRefObj<CTCPStreamTask> task(new CTCPStreamTask(m_Socket.load(), kind, this));
    if (tracker->AddTask(task.get()))
        return true;
    // A reactor that refuses the wait (stopped) would leave the request
    // pending forever; fail it so the stream closes instead.
    waiting = 0;
    return false;
}

bool CSockStream::AddReadWaitLocked(plinth::CRefObj<CTCPStreamTask>& task)
{
    ITCPTaskTracker* tracker = m_tracker.load();
    task = new CTCPStreamTask(m_Socket.load(), kTaskRead, this);
    m_readTask = task.get();
    if (tracker && tracker->AddTask(task.get()))
        return true;
    m_readTask = nullptr;
    m_readWaiting = 0;
    return false;
}

void CSockStream::ForgetReadWait(const ITCPTask* task)
{
    std::lock_guard guard(m_readOwnerLock);
    if (m_readTask == task)
        m_readTask = nullptr;
}

bool CSockStream::TakeReads()
{
    if (!m_tracker.load() || m_Socket.load() < 0 || !IsConnected())
        return false;
    std::unique_lock guard(m_readOwnerLock);
    if (m_readTask) {
        if (!m_readTask->Withdraw())
            return false;
        m_readTask = nullptr;
        m_heldRead = true;
    }
    if (m_heldRead) {
        // Nothing is asked of an idle connection: what it has to read is its end or a reset,
        // which the reactor's read turns into a close.
        pollfd fd{m_Socket.load(), POLLIN, 0};
        if (::poll(&fd, 1, 0) != 0) {
            guard.unlock();
            GiveReads();
            return false;
        }
    }
    m_readHolder = std::this_thread::get_id();
    return true;
}

bool CSockStream::HasHeldRead()
{
    std::lock_guard guard(m_readOwnerLock);
    return m_heldRead && m_readHolder == std::this_thread::get_id();
}

bool CSockStream::RunHeldRead()
{
    {
        std::lock_guard guard(m_readOwnerLock);
        if (!m_heldRead || m_readHolder != std::this_thread::get_id())
            return false;
        m_heldRead = false;
    }
    OnSocketEvent(kTaskRead);
    return true;
}

void CSockStream::ParkReads()
{
    std::lock_guard guard(m_readOwnerLock);
    if (m_readHolder == std::this_thread::get_id())
        m_readHolder = std::thread::id();
}

void CSockStream::GiveReads()
{
    bool handed = true;
    {
        plinth::CRefObj<CTCPStreamTask> task;
        std::lock_guard guard(m_readOwnerLock);
        m_readHolder = std::thread::id();
        if (!m_heldRead)
            return;
        m_heldRead = false;
        handed = AddReadWaitLocked(task);
    }
    // As for a wait the reactor refuses at once: the stream closes rather than wait forever.
    if (!handed)
        Close(kCloseSocketError);
}

bool CSockStream::RawRecv(uint8_t* dst, uint32_t size, uint32_t& count, uint32_t wait)
{
    return RawRead(dst, size, count, wait, 0);
}

bool CSockStream::RawPeek(uint8_t* dst, uint32_t size, uint32_t& count, uint32_t wait)
{
    return RawRead(dst, size, count, wait, MSG_PEEK);
}

bool CSockStream::RawRead(uint8_t* dst, uint32_t size, uint32_t& count, uint32_t wait, int flags)
{
    count = 0;
    if (m_readWaiting.load())
        return true;
    const ssize_t got = ::recv(m_Socket.load(), dst, size, flags);
    if (got == 0) {
        errno = 0; // an orderly close by the peer
        return false;
    }
    if (got > 0) {
        m_readWaiting = 0;
        count = static_cast<uint32_t>(got);
        return true;
    }
    const int error = errno;
    if (!wouldBlock(error)) {
        KeepErrno keep;
        plinth::module_log(8,
                           "[CSockstream] read failed @2 ( local: %s -> peer: %s ). iReturn: %d, buflen: %ld, flag: %d, "
                           "errno: %d",
                           GetLocalAddress().c_str(), GetPeerAddress().c_str(), -1, static_cast<long>(size), flags,
                           error);
        return false;
    }
    if (wait == 0) {
        KeepErrno keep;
        plinth::module_log(8, "[CSockstream] read failed %d @3 %d", error, 440);
        return false;
    }
    if (m_tracker.load())
        return RegisterWait(kTaskRead, m_readWaiting);
    int selected = 0;
    if (WaitReady(POLLIN, wait, selected))
        return RawRead(dst, size, count, wait, flags); // a peek stays a peek
    errno = error;
    KeepErrno keep;
    plinth::module_log(8, "[CSockstream] read failed %d, select %d @4 %d", error, selected, 473);
    return false;
}

bool CSockStream::RawSend(const uint8_t* data, uint32_t size, uint32_t& count, uint32_t wait, uint32_t flags)
{
    count = 0;
    if (m_writeWaiting.load())
        return true;
    const ssize_t sent = ::send(m_Socket.load(), data, size, MSG_NOSIGNAL);
    if (sent == 0) {
        errno = 0;
        return false;
    }
    if (sent > 0) {
        count = static_cast<uint32_t>(sent);
        return true;
    }
    const int error = errno;
    if (!wouldBlock(error)) {
        KeepErrno keep;
        plinth::module_log(8, "[CSockStream] send failed with %d", error);
        return false;
    }
    if (wait == 0) {
        KeepErrno keep;
        plinth::module_log(8, "[CSockStream] send failed timeout @ %d", 523);
        return false;
    }
    if (m_tracker.load())
        return RegisterWait(kTaskWrite, m_writeWaiting);
    int selected = 0;
    if (WaitReady(POLLOUT, wait, selected))
        return RawSend(data, size, count, wait, flags);
    errno = error;
    KeepErrno keep;
    plinth::module_log(8, "[CSockStream] send failed isel <= 0 || !FD_ISSET(m_Socket,&setsock) ,%d", error);
    return false;
}

} // namespace tidestream
