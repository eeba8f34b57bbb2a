#pragma once
// Socket stream: the raw operations of CBaseStream on a non-blocking TCP
// socket. When the socket would block, the stream either hands a socket wait
// to its reactor (SetTracker) and returns, or, without a reactor, waits in
// the call for at most the request's remaining time.

#include "tidestream/base_stream.h"
#include "tidestream/tcp_task.h"

#include "plinth/ref_obj.h"

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace tidestream {

class CTCPStreamTask;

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

    // A caller that runs an exchange on its own thread reads the answer there too, as a blocking
    // client would, sparing the reactor's wake-up and the hand-back for every answer. From
    // TakeReads on, a read that would wait for the socket on the taking thread is held for it
    // instead of being handed to the reactor; the caller waits for the socket itself and runs
    // the held read (RunHeldRead). False when the reactor is running the stream's read just now
    // or the socket has something unasked for to read (an end, a reset).
    bool TakeReads();
    bool HasHeldRead();
    bool RunHeldRead();
    // The caller is done and the stream idle: a held read stays held, for the next caller that
    // takes the reads; nobody watches the idle socket meanwhile, as in a blocking client.
    void ParkReads();
    // Hands a held read to the reactor; anyone but the caller that uses the stream calls this first.
    void GiveReads();
    // A read wait of this stream has run or is going.
    void ForgetReadWait(const ITCPTask* task);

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
    // `task` is the caller's to let go of after the lock: its end takes the lock.
    bool AddReadWaitLocked(plinth::CRefObj<CTCPStreamTask>& task);

    std::mutex m_addressLock;
    std::string m_localText;
    std::string m_peerText;
    std::atomic<uint8_t> m_readWaiting{0};
    std::atomic<uint8_t> m_writeWaiting{0};
    std::atomic<int> m_Socket{-1};
    std::atomic<ITCPTaskTracker*> m_tracker{nullptr};
    std::mutex m_readOwnerLock;
    std::thread::id m_readHolder;
    bool m_heldRead = false;
    // The read wait now in the reactor; the wait holds the stream, so this does not hold the wait:
    // the wait clears it as it runs or goes.
    CTCPStreamTask* m_readTask = nullptr;
    // Large enough for IPv6 peers as well as IPv4 ones.
    sockaddr_storage m_localAddress{};
    sockaddr_storage m_peerAddress{};
};

// "address:port" for IPv4, "[address]:port" for IPv6, empty for anything else.
std::string socket_address_text(const sockaddr_storage& address);

} // namespace tidestream
