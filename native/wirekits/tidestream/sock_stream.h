#pragma once
// Socket stream: the raw operations of CBaseStream on a non-blocking TCP
// socket. When the socket would block, the stream either hands a socket wait
// to its reactor (SetTracker) and returns, or, without a reactor, waits in
// the call for at most the request's remaining time.

#include "tidestream/base_stream.h"
#include "tidestream/tcp_task.h"

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace tidestream {

class CSockStream : public CBaseStream {
public:
    // side: 1 for the connecting side, 0 for an accepted connection.
    explicit CSockStream(uint32_t side);

    bool Close(uint32_t reason) override;
    std::string GetLocalAddress() override;
    std::string GetPeerAddress() override;

    // Takes ownership of the socket; an earlier socket is closed first.
    bool SetSocket(int socket, bool connected);
    ITCPTaskTracker* SetTracker(ITCPTaskTracker* tracker);
    // Called by the stream's socket wait: 0 readable, 1 writable, 4 connected.
    void OnSocketEvent(uint32_t kind);

    int GetSocketHandle() const { return m_Socket.load(); }

protected:
    ~CSockStream() override;

    bool RawRecv(uint8_t* dst, uint32_t size, uint32_t& count, uint32_t wait) override;
    bool RawPeek(uint8_t* dst, uint32_t size, uint32_t& count, uint32_t wait) override;
    bool RawSend(const uint8_t* data, uint32_t size, uint32_t& count, uint32_t wait, uint32_t flags) override;
    uint32_t OnRecvComplete(plinth::IBuffer* buffer, uint32_t total) override;
    uint32_t OnSendComplete(plinth::IBuffer* buffer, uint32_t total) override;
    uint32_t OnRecvProgress(plinth::IBuffer* buffer, uint32_t count) override;
    uint32_t OnPeekComplete(plinth::IBuffer* buffer, uint32_t count) override;
    uint32_t OnSendProgress(plinth::IBuffer* buffer, uint32_t count) override;
    virtual bool RawRead(uint8_t* dst, uint32_t size, uint32_t& count, uint32_t wait, int flags);

private:
    uint32_t Emit(int32_t event, plinth::IBuffer* buffer, uint32_t length, uint32_t withoutHandler);
    void ReadAddresses();
    bool WaitReady(short events, uint32_t wait, int& result);
    bool RegisterWait(uint32_t kind, std::atomic<uint8_t>& waiting);

    std::mutex m_addressLock;
    std::string m_localText;
    std::string m_peerText;
    std::atomic<uint8_t> m_readWaiting{0};
    std::atomic<uint8_t> m_writeWaiting{0};
    std::atomic<int> m_Socket{-1};
    std::atomic<ITCPTaskTracker*> m_tracker{nullptr};
    // Large enough for IPv6 peers as well as IPv4 ones.
    sockaddr_storage m_localAddress{};
    sockaddr_storage m_peerAddress{};
};

// "address:port" for IPv4, "[address]:port" for IPv6, empty for anything else.
std::string socket_address_text(const sockaddr_storage& address);

} // namespace tidestream
