#pragma once
// TLS over any other stream of the library, driven through an in-memory BIO
// pair: ciphertext from the inner stream is fed to the pair, plaintext is
// read with SSL_read/SSL_peek, and what OpenSSL produces is sent on the
// inner stream. Made over a stream with StreamDecorator_T; its user talks to
// this object as a stream.
//
// Lifecycle: the inner stream connects -> the SSL object is made and the
// handshake runs, one 64 KiB read of ciphertext outstanding at a time ->
// handshake done (event 0, once) -> data -> the inner stream closes (event 1
// passed on). Send, Receive and Peek answer kNotConnected before the
// handshake has finished.

#include "tidestream/handler_impl.h"
#include "tidestream/ibase_stream.h"
#include "tidestream/ssl_ctx.h"
#include "tidestream/stream_interface_proxy.h"

#include "plinth/buffer.h"
#include "plinth/crt_section.h"
#include "plinth/ref_obj.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

struct ssl_st;
struct bio_st;

namespace tidestream {

constexpr uint32_t kCloseCertificateFailed = 0xE033;
constexpr uint32_t kClosePeerClosedTls = 0xE068;

class CSSLStream : public CStreamInterfaceProxy,
                   public IBaseStream::IBaseHandler,
                   public CHandlerImpl,
                   public IBaseStream::IIOOperatorImpl,
                   public IBaseStream::IStatusImpl {
public:
    using stream_type = IBaseStream;
    using handler_type = IBaseStream::IBaseHandler;

    explicit CSSLStream(IBaseStream* inner);

    // Accessors: the handler, I/O and status parts are this stream's own.
    IBaseStream::IHandlerImpl* GetHandlerImpl() override { return this; }
    IBaseStream::IIOOperatorImpl* GetIOOperatorImpl() override { return this; }
    IBaseStream::IStatusImpl* GetStatusImpl() override { return this; }
    // The user's handler of this face (one name for both the facade and the handler part).
    IBaseStream::IBaseHandler* SetHandler(IBaseStream::IBaseHandler* handler) override
    {
        return CHandlerImpl::SetHandler(handler);
    }
    IBaseStream::IBaseHandler* GetHandler() override { return CHandlerImpl::GetHandler(); }

    // Before the connection: a null name changes nothing, an empty one clears it.
    void SetServerName(const char* name);
    void SetMethodType(int32_t type);
    // Overrides the process-wide verification choice for the next start.
    void SetVerifyOverride(bool set, bool verify);

    // I/O
    uint32_t Send(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout) override;
    uint32_t SendVector(const SendVec* vec, uint32_t count, uint32_t timeout) override;
    uint32_t Receive(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout) override;
    uint32_t Peek(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout) override;
    bool Close(uint32_t reason) override;

    // Status
    bool IsConnected() override;
    bool IsClosed() override;
    uint32_t GetSide() override;
    std::string GetLocalAddress() override;
    std::string GetPeerAddress() override;
    bool IsEstablished() override { return m_handshakeDone.load() != 0; }

    // The inner stream's events.
    uint8_t Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length) override;

    // Server side: every handshake start is counted; a second one closes the stream.
    void OnHandshakeStart();

protected:
    ~CSSLStream() override;

private:
    struct Entry {
        plinth::CRefObj<plinth::IBuffer> buffer;
        uint32_t total = 0;
        uint32_t remaining = 0;
        uint32_t timeout = 0;
        uint32_t mode = 0; // receive queue: 1 receive, 0 peek
    };

    IBaseStream::IBaseHandler* UserHandler() { return CHandlerImpl::GetHandler(); }
    bool InitSSL();
    void CheckOK();
    bool IsWantReadWrite(int result, const char* operation, const char* function, int line,
                         unsigned long* errorCode);
    void RawIntake(plinth::IBuffer* buffer, uint32_t count);
    void CheckRawRecv();
    bool CheckReceive();
    void TryRead();
    void TryWrite();
    void CheckSendComplete();
    void FreeSSL();
    // All ciphertext the pair holds, in one buffer; `reuse` takes the buffer of the last batch sent
    // (only while no send of it is outstanding).
    plinth::CRefObj<plinth::IBuffer> TakePending(bool reuse);
    uint32_t QueueSends(const SendVec* vec, uint32_t count, uint32_t timeout);
    uint32_t QueueReceive(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout, uint32_t mode);

    std::atomic<int32_t> m_handshakeStarts{0};
    std::atomic<int32_t> m_readPending{0};
    std::atomic<int32_t> m_writePending{0};
    std::atomic<int32_t> m_handshakeDone{0};
    IBaseStream* m_inner;
    plinth::CCrtSection m_lock;
    plinth::CRefObj<plinth::IMemAlloctor> m_allocator;
    std::deque<Entry> m_sendQueue;
    std::deque<Entry> m_recvQueue;
    Entry m_current;
    plinth::CRefObj<CSSLctx> m_context;
    std::string m_serverName;
    int32_t m_methodType = -1;
    std::deque<Entry> m_rawQueue;
    // The buffers of the one outstanding ciphertext read and send, kept for the next.
    plinth::CRefObj<plinth::IBuffer> m_cipherIn;
    plinth::CRefObj<plinth::IBuffer> m_cipherOut;
    // TLS record framing of the ciphertext given to OpenSSL: SSL_read is
    // tried again after a "want read" only once a whole record has come in.
    struct RecordFraming {
        uint8_t header[5] = {};
        uint32_t headerHave = 0;
        uint32_t bodyLeft = 0;
        bool broken = false;   // not TLS records: every read is tried
        bool progress = true;  // a whole record arrived since the last "want read"
        void feed(const uint8_t* data, uint32_t count);
    } m_framing;
    ssl_st* m_ssl = nullptr;
    bio_st* m_networkBio = nullptr;
    bio_st* m_sslBio = nullptr;
    uint8_t m_verifyOverrideSet = 0;
    uint8_t m_verifyOverride = 0;
};

// Puts TLS on the stream; the result is the TLS stream's face (null for no stream).
plinth::CRefObj<CSSLStream> CreateSSLStream(IBaseStream* stream);

} // namespace tidestream
