#pragma once
// Generic IBaseStream: queues send and receive requests and works them off in
// two routines (one thread at a time per direction, any thread may enter),
// enforces per-request time-outs and reports progress and completion as
// stream events. The byte transfer itself is left to the Raw* operations.
//
// States: created -> connecting -> connected -> closed (first winning Close).
// A closed stream accepts no new request (kNotConnected); queued requests
// stay queued without further events and die with the stream.

#include "tidestream/ibase_stream.h"
#include "tidestream/property_list.h"

#include "plinth/buffer.h"
#include "plinth/crt_section.h"
#include "plinth/ref_obj.h"
#include "plinth/thread_safty.h"

#include <atomic>
#include <cstdint>
#include <deque>

namespace tidestream {

struct StreamRequest {
    uint32_t done = 0;
    uint32_t remaining = 0;
    uint32_t offset = 0;
    uint32_t timeout = kNoTimeout;
    uint32_t start = 0;
    uint32_t flags = 0;
    uint8_t completed = 0;
    uint8_t peek = 0;
    plinth::CRefObj<plinth::IBuffer> buffer;
};

class CBaseStream : public IBaseStream,
                    public plinth::CReference,
                    public IPropertyList_Impl,
                    public IBaseStream::IUserDataImpl,
                    public IBaseStream::IHandlerImpl,
                    public IBaseStream::IIOOperatorImpl,
                    public IBaseStream::IStatusImpl,
                    public plinth::IThreadSaftyImpl {
public:
    explicit CBaseStream(uint32_t side);

    // Accessors: every part is this object.
    IBaseStream::IUserDataImpl* GetUserDataImpl() override { return this; }
    IBaseStream::IHandlerImpl* GetHandlerImpl() override { return this; }
    IPropertyList* GetPropertyList() override { return this; }
    IBaseStream::IIOOperatorImpl* GetIOOperatorImpl() override { return this; }
    IBaseStream::IStatusImpl* GetStatusImpl() override { return this; }
    plinth::IThreadSafty* GetThreadSafty() override { return m_threadSafty.load(); }
    bool SetThreadSafty(plinth::IThreadSafty* safty) override;

    // I/O operator
    uint32_t Send(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout) override;
    uint32_t SendVector(const SendVec* vec, uint32_t count, uint32_t timeout) override;
    uint32_t Receive(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout) override;
    uint32_t Peek(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout) override;
    bool Close(uint32_t reason) override;

    // Status
    bool IsConnected() override { return m_connected.load() && !m_closed.load(); }
    bool IsClosed() override { return m_closed.load(); }
    uint32_t GetSide() override { return m_side; }
    std::string GetLocalAddress() override { return {}; }
    std::string GetPeerAddress() override { return {}; }
    bool IsEstablished() override { return m_connected.load(); }

    // Handler and user data: plain exchanges, no lock.
    IBaseStream::IBaseHandler* SetHandler(IBaseStream::IBaseHandler* handler) override { return m_handler.exchange(handler); }
    IBaseStream::IBaseHandler* GetHandler() override { return m_handler.load(); }
    void* SetUserData(void* data) override { return m_userData.exchange(data); }
    void* GetUserData() override { return m_userData.load(); }

    // Copies the bytes into a new buffer and sends it; no data and length 0
    // queues the empty request that closes the stream once earlier sends are out.
    virtual uint32_t SendData(const void* data, uint32_t length, uint32_t timeout);
    virtual bool AllocBuffer(plinth::CRefObj<plinth::IBuffer>& out, uint32_t size);
    virtual bool IsTimeout(uint32_t now);
    virtual uint32_t RemainingTime(uint32_t now);
    virtual uint32_t RecvRout(bool again);
    virtual uint32_t SendRout(bool again);

    // The connector's times: the connect deadline counts from now; the second
    // default becomes the time-out of every later request.
    void SetConnectTimes(uint32_t connectTimeout, uint32_t firstDefault, uint32_t secondDefault);

protected:
    ~CBaseStream() override;

    // Raw transfer: false on failure (errno tells why); true with count 0
    // when nothing could move now.
    virtual bool RawRecv(uint8_t* dst, uint32_t size, uint32_t& count, uint32_t wait) = 0;
    virtual bool RawPeek(uint8_t* dst, uint32_t size, uint32_t& count, uint32_t wait) = 0;
    virtual bool RawSend(const uint8_t* data, uint32_t size, uint32_t& count, uint32_t wait, uint32_t flags) = 0;
    virtual uint32_t OnRecvComplete(plinth::IBuffer* buffer, uint32_t total) = 0;
    virtual uint32_t OnSendComplete(plinth::IBuffer* buffer, uint32_t total) = 0;
    virtual uint32_t OnRecvProgress(plinth::IBuffer* /*buffer*/, uint32_t /*count*/) { return 1; }
    virtual uint32_t OnPeekComplete(plinth::IBuffer* /*buffer*/, uint32_t /*count*/) { return 1; }
    virtual uint32_t OnSendProgress(plinth::IBuffer* /*buffer*/, uint32_t /*count*/) { return 1; }

    // Drops every request and buffer; for the destructor of the final class.
    void ReleaseRequests();
    void SetConnected(bool connected) { m_connected.store(connected); }
    void SetClosed(bool closed) { m_closed.store(closed); }

    static uint32_t Now32();

private:
    uint32_t QueueRequest(std::deque<StreamRequest>& queue, plinth::IBuffer* buffer, uint32_t length, uint32_t timeout,
                          bool peek);
    StreamRequest MakeRequest(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout, bool peek) const;
    struct Direction;
    uint32_t Routine(Direction& dir, bool again);
    void ReportTimeout(const char* routine, const char* line);

    std::atomic<plinth::IThreadSafty*> m_threadSafty;
    std::atomic<IBaseStream::IBaseHandler*> m_handler{nullptr};
    std::atomic<uint32_t> m_connectStart;
    std::atomic<uint32_t> m_connectTimeout{kNoTimeout};
    uint32_t m_firstDefaultTimeout = kNoTimeout; // handed over by the connector, not read
    std::deque<StreamRequest> m_sendQueue;
    std::deque<StreamRequest> m_recvQueue;
    plinth::CRefObj<plinth::IMemAlloctor> m_allocator;
    std::atomic<void*> m_userData{nullptr};
    std::atomic<int32_t> m_recvBusy{0};
    std::atomic<int32_t> m_sendBusy{0};
    std::atomic<int32_t> m_closeGuard{0};
    std::atomic<int32_t> m_recvAgain{0};
    std::atomic<int32_t> m_sendAgain{0};
    plinth::CCrtSection m_lock;
    StreamRequest m_curRecv;
    StreamRequest m_curSend;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_closed{false};
    uint32_t m_side;
    std::atomic<uint32_t> m_requestTimeout{kNoTimeout};
};

} // namespace tidestream
