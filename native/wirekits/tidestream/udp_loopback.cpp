#include "tidestream/udp_loopback.h"

#include "plinth/module_log.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace tidestream {

CUdpLoopback::~CUdpLoopback()
{
    Close();
}

bool CUdpLoopback::EnsureOpen()
{
    plinth::CAutoLock guard(lock_);
    if (socket_ >= 0)
        return true;
    return Create();
}

bool CUdpLoopback::Create()
{
    plinth::CAutoLock guard(lock_);
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (s < 0) {
        plinth::module_log(4, "[udploopback] create socket failed, errno = %u", static_cast<unsigned>(errno));
        return false;
    }
    sockaddr_in want{};
    want.sin_family = AF_INET;
    want.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    want.sin_port = 0;
    if (::bind(s, reinterpret_cast<const sockaddr*>(&want), sizeof want) != 0) {
        plinth::module_log(4, "[udploopback] bind socket address failed, errno = %u, family = %d, address = %u, port = %u",
                           static_cast<unsigned>(errno), static_cast<int>(want.sin_family),
                           static_cast<unsigned>(want.sin_addr.s_addr), static_cast<unsigned>(ntohs(want.sin_port)));
        ::close(s);
        return false;
    }
    sockaddr_in got{};
    socklen_t length = sizeof got;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&got), &length) != 0) {
        plinth::module_log(4, "[udploopback] get socket name failed, errno = %u", static_cast<unsigned>(errno));
        ::close(s);
        return false;
    }
    const int flags = ::fcntl(s, F_GETFL, 0);
    if (flags < 0 || ::fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0) {
        plinth::module_log(4, "[udploopback] ioctl socket failed, errno = %u", static_cast<unsigned>(errno));
        ::close(s);
        return false;
    }
    bound_ = got;
    socket_ = s;
    return true;
}

int CUdpLoopback::Send(const void* data, uint32_t length)
{
    plinth::CAutoLock guard(lock_);
    if (socket_ < 0)
        return 0;
    return static_cast<int>(::sendto(socket_, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&bound_),
                                     sizeof bound_));
}

int CUdpLoopback::Receive(void* buffer, uint32_t size)
{
    plinth::CAutoLock guard(lock_);
    if (socket_ < 0)
        return 0;
    return static_cast<int>(::recv(socket_, buffer, size, MSG_DONTWAIT));
}

int CUdpLoopback::ReceiveCodes(uint32_t* codes, int* lengths, uint32_t count)
{
    constexpr uint32_t kMost = 16;
    if (count > kMost)
        count = kMost;
    mmsghdr messages[kMost] = {};
    iovec parts[kMost] = {};
    for (uint32_t i = 0; i < count; ++i) {
        codes[i] = 0xFFFFFFFFu;
        parts[i] = iovec{&codes[i], sizeof codes[i]};
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
    }
    plinth::CAutoLock guard(lock_);
    if (socket_ < 0)
        return 0;
    const int got = ::recvmmsg(socket_, messages, count, MSG_DONTWAIT, nullptr);
    for (int i = 0; i < got; ++i)
        lengths[i] = static_cast<int>(messages[i].msg_len);
    return got;
}

int CUdpLoopback::GetSocket()
{
    plinth::CAutoLock guard(lock_);
    return socket_;
}

void CUdpLoopback::Close()
{
    plinth::CAutoLock guard(lock_);
    if (socket_ >= 0) {
        ::close(socket_);
        socket_ = -1;
    }
}

} // namespace tidestream
