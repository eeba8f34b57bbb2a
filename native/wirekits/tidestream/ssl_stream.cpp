/*
 * Runs TLS over another stream, with OpenSSL itself working only on memory. Ciphertext from the
 * inner stream goes through RawIntake into a BIO pair and leaves CheckReceive as plaintext;
 * TryWrite encrypts queued sends into the pair and passes the result to the inner stream. Both the
 * inner stream's events and the user's calls run these steps, so each step checks for itself
 * whether there is anything to do. m_lock guards the SSL object and the queues, user data waits
 * for the handshake flag, and two pending flags keep ordinary inner reads and writes to one at a
 * time.
 */
#include "tidestream/ssl_stream.h"

#include "plinth/ip_address.h"
#include "plinth/mem_alloctor.h"
#include "plinth/module_log.h"
#include "plinth/stream_decorator.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tidestream {

namespace {

// Ciphertext is asked of the inner stream in requests of several whole
// records: each request is one wake-up of the reactor and, on a socket, one
// recv, and the bytes still reach OpenSSL chunk by chunk as they arrive.
constexpr uint32_t kCipherReadSize = 64 * 1024;
// The pair's buffers take a whole read (twice, so a user who is slow to ask
// for plaintext does not force a copy into the raw queue) and a few records
// of output, so one SSL_write of a large send does not stall on a full pair.
constexpr size_t kPairInSize = 2 * kCipherReadSize;
constexpr size_t kPairOutSize = 80 * 1024;

// The error queue is cleared before each OpenSSL call so a stale entry
// cannot be taken for the call's own; an empty queue (the usual case) is
// left alone, as clearing it costs more than the look.
void clearOpenSslErrors()
{
    if (ERR_peek_error() != 0)
        ERR_clear_error();
}

// Tells an address from a host name, because InitSSL has to match the two against different fields
// of the certificate.
bool literalAddress(const std::string& name)
{
    uint8_t bytes[16];
    return plinth::ip_from_string(plinth::kFamilyIPv4, name.c_str(), bytes) == 1 ||
           plinth::ip_from_string(plinth::kFamilyIPv6, name.c_str(), bytes) == 1;
}

} // namespace

CSSLStream::CSSLStream(IBaseStream* inner)
    : CStreamInterfaceProxy(inner), m_inner(inner), m_allocator(plinth::default_allocator())
{
    // The stream decorator installs this object as the inner stream's handler.
}

CSSLStream::~CSSLStream()
{
    FreeSSL();
}

// Clears the pointers as well, so it can run again: InitSSL calls it before building a new
// connection and the destructor calls it at the end. m_sslBio is only cleared, since it went with
// the SSL object.
void CSSLStream::FreeSSL()
{
    if (m_ssl)
        SSL_free(m_ssl); // frees the SSL half of the pair with it
    if (m_networkBio)
        BIO_free(m_networkBio);
    m_ssl = nullptr;
    m_networkBio = nullptr;
    m_sslBio = nullptr;
}

// Read by InitSSL when the inner stream connects, so a name set later waits for the next
// connection. Null leaves the present name alone.
void CSSLStream::SetServerName(const char* name)
{
    if (!name)
        return;
    plinth::CAutoLock guard(m_lock);
    m_serverName = name;
}

// Used only when InitSSL creates the context; a stream that already has one keeps its method.
void CSSLStream::SetMethodType(int32_t type)
{
    plinth::CAutoLock guard(m_lock);
    m_methodType = type;
}

// Takes precedence over the process-wide handler, but only while set is true and only when InitSSL
// creates the context.
void CSSLStream::SetVerifyOverride(bool set, bool verify)
{
    plinth::CAutoLock guard(m_lock);
    m_verifyOverrideSet = set ? 1 : 0;
    m_verifyOverride = verify ? 1 : 0;
}

// ---- status

bool CSSLStream::IsConnected()
{
    // A connected inner stream is not enough: user data may flow only after the TLS handshake, so
    // both are required.
    return m_inner && m_inner->IsConnected() && m_handshakeDone.load() != 0;
}

bool CSSLStream::IsClosed()
{
    return m_inner && m_inner->IsClosed();
}

uint32_t CSSLStream::GetSide()
{
    // InitSSL takes 0 as the accepting side and 1 as the connecting one; 2 is neither, for a
    // stream without an inner one.
    return m_inner ? m_inner->GetSide() : 2;
}

std::string CSSLStream::GetLocalAddress()
{
    return m_inner ? m_inner->GetLocalAddress() : std::string();
}

std::string CSSLStream::GetPeerAddress()
{
    return m_inner ? m_inner->GetPeerAddress() : std::string();
}

// ---- the user's calls

uint32_t CSSLStream::QueueSends(const SendVec* vec, uint32_t count, uint32_t timeout)
{
    // Checked once without the lock for a quick answer and again under it, as the state may change
    // in between.
    if (!IsConnected())
        return kNotConnected;
    {
        plinth::CAutoLock guard(m_lock);
        if (!IsConnected())
            return kNotConnected;
        // All entries are checked before the first is queued, so a call is taken whole or not at
        // all: if the second of three is too long, the result is 0 and none of them is sent.
        for (uint32_t i = 0; i < count; ++i) {
            // A length beyond the buffer would make SSL_write read past its end.
            if (vec[i].buffer && vec[i].length > vec[i].buffer->GetCapacity())
                return 0;
        }
        for (uint32_t i = 0; i < count; ++i)
            m_sendQueue.push_back(Entry{vec[i].buffer, vec[i].length, vec[i].length, timeout, 0});
    }
    // Clears a finished send out of m_current first; TryWrite takes nothing from the queue while
    // that slot is occupied.
    CheckSendComplete();
    TryWrite();
    return 1;
}

uint32_t CSSLStream::Send(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout)
{
    const SendVec one{buffer, length};
    return QueueSends(&one, 1, timeout);
}

uint32_t CSSLStream::SendVector(const SendVec* vec, uint32_t count, uint32_t timeout)
{
    if (!vec && count != 0)
        return 0;
    return QueueSends(vec, count, timeout);
}

// Mode 1 reads and mode 0 peeks. Both wait in one queue and are served strictly from its front, so
// a peek queued before a read sees the bytes that read will then take. Without a buffer, one of
// the requested length is allocated; 0 means that failed.
uint32_t CSSLStream::QueueReceive(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout, uint32_t mode)
{
    plinth::CRefObj<plinth::IBuffer> target(buffer);
    if (!target) {
        m_allocator->Allocate(target, length);
        if (!target)
            return 0;
    }
    {
        plinth::CAutoLock guard(m_lock);
        m_recvQueue.push_back(Entry{target, length, length, timeout, mode});
    }
    // Plaintext that is already available is delivered first. TryRead then asks for ciphertext if
    // a request is still waiting.
    CheckReceive();
    TryRead();
    return 1;
}

uint32_t CSSLStream::Receive(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout)
{
    if (!IsConnected())
        return kNotConnected;
    CheckReceive();
    return QueueReceive(buffer, length, timeout, 1);
}

uint32_t CSSLStream::Peek(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout)
{
    if (!IsConnected())
        return kNotConnected;
    return QueueReceive(buffer, length, timeout, 0);
}

bool CSSLStream::Close(uint32_t reason)
{
    // No close alert: the inner stream simply ends.
    return m_inner ? m_inner->Close(reason) : false;
}

// ---- the inner stream's events

uint8_t CSSLStream::Handle(IBaseStream* /*stream*/, int32_t event, plinth::IBuffer* buffer, uint32_t length)
{
    switch (event) {
    case kEventConnected:
        m_readPending = 0;
        m_writePending = 0;
        {
            // A read or send of the previous connection may still hold them.
            plinth::CAutoLock guard(m_lock);
            m_cipherIn = nullptr;
            m_cipherOut = nullptr;
        }
        if (!InitSSL()) {
            std::fputs("InitSSL failed\r\n", stdout);
            std::fflush(stdout);
            m_inner->Close(0);
            break;
        }
        // The order starts the handshake: CheckOK lets OpenSSL produce its first message, TryWrite
        // sends it, and TryRead asks for the answer. On the accepting side there is nothing to
        // send yet, and TryRead waits for the client.
        CheckOK();
        TryWrite();
        TryRead();
        break;
    case kEventClosed:
        if (IBaseStream::IBaseHandler* user = UserHandler())
            user->Handle(this, kEventClosed, buffer, length);
        else
            plinth::module_log(2, "[SSLStream::Handle] peer(%s) is disconnected", m_inner->GetPeerAddress().c_str());
        break;
    case kEventRecvProgress:
        RawIntake(buffer, length);
        break;
    case kEventSendProgress:
        CheckOK();
        TryRead();
        // Empties m_current once all of it is encrypted, so the TryWrite run by the send-complete
        // event can start the next queued send.
        CheckSendComplete();
        break;
    case kEventRecvComplete:
        // The flag must drop before TryRead, which does nothing while a read counts as
        // outstanding.
        m_readPending.fetch_sub(1);
        TryRead();
        break;
    case kEventSendComplete:
        m_writePending.fetch_sub(1);
        TryWrite();
        break;
    default:
        break;
    }
    return 1;
}

bool CSSLStream::InitSSL()
{
    plinth::CAutoLock guard(m_lock);
    const uint32_t side = m_inner->GetSide();
    bool verify = false;
    if (!m_context) {
        // The stream's own override wins; otherwise the process-wide handler decides. A context
        // that is already there is used as it is and neither is asked.
        verify = m_verifyOverrideSet ? m_verifyOverride != 0 : auth_mode_handler()->get();
        m_context = CSSLctx::Create(side == 0, nullptr, nullptr, verify,
                                    m_serverName.empty() ? nullptr : m_serverName.c_str(), false, m_methodType,
                                    nullptr);
        if (!m_context)
            return false;
    }
    // Read back from the context, because one that already existed may differ from the present
    // override or handler. The name check below has to follow what the context really does.
    verify = (SSL_CTX_get_verify_mode(m_context->ctx()) & SSL_VERIFY_PEER) != 0;
    FreeSSL();
    // The new connection starts at a record boundary, so header bytes or a broken mark left from
    // the old one must not carry over.
    m_framing = RecordFraming{};
    m_ssl = SSL_new(m_context->ctx());
    if (!m_ssl)
        return false;
    // serverInfo finds the stream through this slot, so it has to be filled before the handshake
    // starts.
    SSL_set_ex_data(m_ssl, 0, this);
    if (side == 1 && !m_serverName.empty()) {
        SSL_set_tlsext_host_name(m_ssl, m_serverName.c_str());
        if (verify) {
            // The certificate must name the host (or the address) dialled.
            if (literalAddress(m_serverName))
                X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), m_serverName.c_str());
            else
                SSL_set1_host(m_ssl, m_serverName.c_str());
        }
    }
    // Each size belongs to the half that writes: the SSL half gets 80 KiB for outgoing ciphertext,
    // the network half 128 KiB for incoming.
    if (BIO_new_bio_pair(&m_sslBio, kPairOutSize, &m_networkBio, kPairInSize) != 1 || !m_sslBio || !m_networkBio) {
        if (m_sslBio)
            BIO_free(m_sslBio);
        m_sslBio = nullptr;
        return false;
    }
    SSL_set_session(m_ssl, nullptr);
    SSL_set_mode(m_ssl, SSL_MODE_AUTO_RETRY);
    if (side == 1)
        SSL_set_connect_state(m_ssl);
    else
        SSL_set_accept_state(m_ssl);
    // Gives the SSL object ownership of its half of the pair, for reading and writing alike. The
    // network half remains this object's to free.
    SSL_set_bio(m_ssl, m_sslBio, m_sslBio);
    return true;
}

bool CSSLStream::IsWantReadWrite(int result, const char* operation, const char* function, int line,
                                 unsigned long* errorCode)
{
    // Has to follow the failed call directly, since SSL_get_error also looks at the error queue.
    // True means OpenSSL only needs more input or more room and the caller may try again later;
    // false means a real failure, which is logged with the oldest queued error. The function and
    // line arguments are used for that log entry alone.
    const int error = SSL_get_error(m_ssl, result);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
        return true;
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (errorCode)
        *errorCode = code;
    char text[1024] = {};
    ERR_error_string_n(code, text, sizeof text);
    plinth::module_log(8, "[%s] peer(%s), %s failed( %d ), %s, file( %s:%d )", "CSSLStream::IsWantReadWrite",
                       m_inner->GetPeerAddress().c_str(), operation, error, text, function, line);
    return false;
}

// Moves the handshake one step and, when it is finished, tells the user. Handle and RawIntake call
// it repeatedly, and the exchange of the flag from 0 to 1 lets just one of those calls report the
// connection. The user's handler and the inner Close run after the lock is released.
void CSSLStream::CheckOK()
{
    IBaseStream::IBaseHandler* user = nullptr;
    bool fail = false;
    uint32_t failCode = 0;
    {
        plinth::CAutoLock guard(m_lock);
        if (!m_ssl)
            return;
        if (SSL_is_init_finished(m_ssl)) {
            int32_t expected = 0;
            // The usual exit after the handshake: the flag is already 1 and nothing remains to be
            // reported.
            if (!m_handshakeDone.compare_exchange_strong(expected, 1))
                return;
            user = UserHandler();
        } else {
            clearOpenSslErrors();
            const int result = SSL_do_handshake(m_ssl);
            if (result != 1) {
                unsigned long code = 0;
                if (IsWantReadWrite(result, "SSL_do_handshake", "CSSLStream::CheckOK", 2005, &code))
                    return;
                // Reason numbers are defined per library, so the library is compared too. A
                // rejected certificate gets its own close code; other failures close with 0.
                const bool certificate =
                    ERR_GET_LIB(code) == ERR_LIB_SSL && ERR_GET_REASON(code) == SSL_R_CERTIFICATE_VERIFY_FAILED;
                fail = true;
                failCode = certificate ? kCloseCertificateFailed : 0;
            }
        }
        // Reached with a finished handshake only if the call just above completed it, as the other
        // branch has set the flag already.
        if (!fail && user == nullptr && !m_handshakeDone.load() && SSL_is_init_finished(m_ssl)) {
            int32_t expected = 0;
            if (m_handshakeDone.compare_exchange_strong(expected, 1)) {
                user = UserHandler();
                if (user) {
                    const SSL_CIPHER* cipher = SSL_get_current_cipher(m_ssl);
                    plinth::module_log(8, "[SSLStream::CheckOK] use cipher %s %d %s %s", SSL_CIPHER_get_name(cipher),
                                       SSL_CIPHER_get_bits(cipher, nullptr), SSL_CIPHER_get_version(cipher),
                                       m_inner->GetPeerAddress().c_str());
                }
            }
        }
    }
    if (fail) {
        m_inner->Close(failCode);
        return;
    }
    if (user)
        user->Handle(this, kEventConnected, nullptr, 0);
}

// Takes the newest count bytes, which lie at the end of the buffer: with a length of 5000 and a
// count of 1200 they start at offset 3800. If the pair accepts 1000 of them, the last 200 are
// copied to the raw queue, because the inner buffer is used again for the next read.
void CSSLStream::RawIntake(plinth::IBuffer* buffer, uint32_t count)
{
    if (!buffer || count == 0 || count > buffer->GetLength())
        return;
    const uint8_t* data = buffer->GetBuffer() + (buffer->GetLength() - count);
    uint32_t left = count;
    {
        // Nothing waits before these bytes: hand them to the pair at once and
        // keep a copy only of what it cannot take now.
        plinth::CAutoLock guard(m_lock);
        // Bytes already queued must enter the pair first, otherwise the ciphertext would reach
        // OpenSSL out of order.
        if (m_rawQueue.empty() && m_networkBio) {
            const int written = BIO_write(m_networkBio, data, static_cast<int>(count));
            if (written > 0) {
                m_framing.feed(data, static_cast<uint32_t>(written));
                left -= static_cast<uint32_t>(written);
            }
        }
    }
    if (left != 0) {
        plinth::CRefObj<plinth::IBuffer> copy;
        m_allocator->Allocate(copy, left);
        if (!copy) {
            m_inner->Close(kCloseCannotCarryOut);
            return;
        }
        std::memcpy(copy->GetBuffer(), data + (count - left), left);
        copy->SetLength(left);
        plinth::CAutoLock guard(m_lock);
        m_rawQueue.push_back(Entry{copy, left, left, 0, 0});
    }
    // CheckOK comes before CheckReceive, which delivers nothing until the handshake flag is set.
    // TryWrite goes last, to send whatever OpenSSL produced while handling these bytes.
    CheckRawRecv();
    CheckOK();
    CheckReceive();
    TryWrite();
}

void CSSLStream::CheckRawRecv()
{
    plinth::CAutoLock guard(m_lock);
    while (!m_rawQueue.empty() && m_networkBio) {
        Entry& entry = m_rawQueue.front();
        if (entry.remaining == 0) {
            m_rawQueue.pop_front();
            continue;
        }
        plinth::IBuffer* buffer = entry.buffer.get();
        // remaining counts back from the end of the buffer, so a partly written entry resumes at
        // the first byte the pair has not taken.
        const uint8_t* from = buffer->GetBuffer() + (buffer->GetLength() - entry.remaining);
        const int written = BIO_write(m_networkBio, from, static_cast<int>(entry.remaining));
        if (written > 0) {
            m_framing.feed(from, static_cast<uint32_t>(written));
            entry.remaining -= static_cast<uint32_t>(written);
            continue;
        }
        // A full pair is normal. The entry stays at the front, and CheckReceive calls this method
        // again before each read, after earlier reads have made room.
        if (BIO_should_retry(m_networkBio)) {
            plinth::module_log(2, "[CSSLStream::CheckRawRecv] peer(%s) Network BIO_write retry towrite(%d)",
                               m_inner->GetPeerAddress().c_str(), written);
        } else {
            plinth::module_log(4, "[CSSLStream::CheckRawRecv] peer(%s) Network BIO_write error towrite(%d)",
                               m_inner->GetPeerAddress().c_str(), written);
            m_inner->Close(0);
        }
        return;
    }
}

// Serves requests from the front of the queue until the data or the requests run out. Each
// SSL_read may fill only part of a request: for 10000 bytes arriving as 4000 and 6000, the user
// gets two progress events with those counts and then one completion with 10000.
bool CSSLStream::CheckReceive()
{
    for (;;) {
        if (!m_inner->IsConnected() || m_handshakeDone.load() == 0)
            return true;
        m_lock.Lock();
        // Releases the lock on every way out of this scope, including the end of each round. Any
        // code below that unlocks for a callback must therefore lock again before it leaves.
        plinth::CScopedUnlock unlock(m_lock);
        if (m_recvQueue.empty() || !m_ssl)
            return false;
        Entry& entry = m_recvQueue.front();
        // A reference of its own keeps the buffer alive for the callbacks after the entry has been
        // popped.
        const plinth::CRefObj<plinth::IBuffer> buffer = entry.buffer;
        const uint32_t room = buffer->GetCapacity() - buffer->GetLength();
        const uint32_t want = entry.remaining < room ? entry.remaining : room;
        if (want == 0 && entry.remaining != 0) {
            // A request larger than its buffer cannot be carried out.
            m_lock.Unlock();
            m_inner->Close(kCloseCannotCarryOut);
            m_lock.Lock();
            return false;
        }
        uint8_t* at = buffer->GetBuffer() + buffer->GetLength();
        if (entry.mode == 0) {
            clearOpenSslErrors();
            const int peeked = SSL_peek(m_ssl, at, static_cast<int>(want));
            // Having nothing to peek at yet is no failure: the request stays at the front for the
            // next call. A successful peek completes with what is there, even if that is less than
            // was asked, and leaves the bytes for a later read.
            if (peeked <= 0) {
                clearOpenSslErrors();
                return true;
            }
            m_recvQueue.pop_front();
            buffer->SetLength(buffer->GetLength() + static_cast<uint32_t>(peeked));
            m_lock.Unlock();
            if (IBaseStream::IBaseHandler* user = UserHandler())
                user->Handle(this, kEventPeekComplete, buffer.get(), static_cast<uint32_t>(peeked));
            m_lock.Lock(); // balanced by the scoped unlock
            return true;
        }
        // Reading frees room in the pair, so waiting ciphertext is moved in before each attempt.
        CheckRawRecv();
        // Without a whole new record since OpenSSL last wanted more, it
        // would only want more again: one ciphertext read is a fraction of a record.
        if (!m_framing.progress && !m_framing.broken && SSL_pending(m_ssl) == 0)
            return true;
        clearOpenSslErrors();
        const int read = SSL_read(m_ssl, at, static_cast<int>(want));
        if (read <= 0) {
            const int error = SSL_get_error(m_ssl, read);
            // Cleared only when OpenSSL has used up its input. It stays set after a successful
            // read, as further whole records may still be in the pair.
            if (error == SSL_ERROR_WANT_READ)
                m_framing.progress = false;
            if (IsWantReadWrite(read, "SSL_read", "CSSLStream::CheckReceive", 2187, nullptr))
                return true;
            m_lock.Unlock();
            m_inner->Close(error == SSL_ERROR_ZERO_RETURN ? kClosePeerClosedTls : kCloseCannotCarryOut);
            m_lock.Lock();
            return false;
        }
        const auto got = static_cast<uint32_t>(read);
        entry.remaining -= got;
        buffer->SetLength(buffer->GetLength() + got);
        // Copied out, with total, while the entry still exists; pop_front destroys what the
        // reference points to.
        const bool finished = entry.remaining == 0;
        const uint32_t total = entry.total;
        if (finished)
            m_recvQueue.pop_front();
        m_lock.Unlock();
        if (IBaseStream::IBaseHandler* user = UserHandler()) {
            user->Handle(this, kEventRecvProgress, buffer.get(), got);
            if (finished)
                user->Handle(this, kEventRecvComplete, buffer.get(), total);
        }
        m_lock.Lock();
    }
}

// Once the handshake is done, ciphertext is requested only while the user has a request waiting,
// so a user who stops receiving also stops the reading. During the handshake it is requested
// regardless, as the peer's messages are needed first.
void CSSLStream::TryRead()
{
    {
        plinth::CAutoLock guard(m_lock);
        if (m_recvQueue.empty() && m_handshakeDone.load() != 0)
            return;
    }
    int32_t expected = 0;
    if (!m_readPending.compare_exchange_strong(expected, 1))
        return;
    // One read is outstanding at a time and its bytes are taken as they
    // come, so the buffer of the last (completed) read serves the next one.
    plinth::CRefObj<plinth::IBuffer> target;
    {
        plinth::CAutoLock guard(m_lock);
        if (!m_cipherIn)
            m_allocator->Allocate(m_cipherIn, kCipherReadSize);
        if (m_cipherIn)
            m_cipherIn->SetLength(0);
        target = m_cipherIn;
    }
    // A read that could not start brings no completion event, so the flag is reset here. Otherwise
    // it stays 1 until Handle sees that event.
    if (!target || m_inner->Receive(target.get(), kCipherReadSize, kNoTimeout) == kNotConnected)
        m_readPending = 0;
}

// Follows record boundaries in the ciphertext so that CheckReceive can skip reads that cannot
// succeed. It must be given exactly the bytes the pair accepted, once and in order. A broken mark
// lasts until the next InitSSL and turns the shortcut off, leaving the judgement to OpenSSL.
void CSSLStream::RecordFraming::feed(const uint8_t* data, uint32_t count)
{
    constexpr uint32_t kHeader = 5;
    while (count != 0 && !broken) {
        if (bodyLeft == 0) {
            // A header may be split between chunks: with 3 of its 5 bytes already held, only 2 are
            // taken from this one.
            const uint32_t take = std::min(kHeader - headerHave, count);
            std::memcpy(header + headerHave, data, take);
            headerHave += take;
            data += take;
            count -= take;
            if (headerHave < kHeader)
                return;
            headerHave = 0;
            // Content types 20-24 of TLS 1.0 to 1.3; anything else is not framed as we think.
            if (header[0] < 20 || header[0] > 24 || header[1] != 3) {
                broken = true;
                return;
            }
            // The length is big-endian: bytes 64 and 17 give 64 * 256 + 17 = 16401. An empty
            // record is complete with its header.
            bodyLeft = (static_cast<uint32_t>(header[3]) << 8) | header[4];
            if (bodyLeft == 0)
                progress = true;
            continue;
        }
        const uint32_t take = std::min(bodyLeft, count);
        bodyLeft -= take;
        data += take;
        count -= take;
        if (bodyLeft == 0)
            progress = true;
    }
}

// Moves all waiting ciphertext into one buffer; the caller holds the lock. Reuse is allowed only
// when the previous ordinary send has completed, because it overwrites that buffer. Null means
// nothing was waiting or no buffer could be had, and in the second case the ciphertext stays in
// the pair.
plinth::CRefObj<plinth::IBuffer> CSSLStream::TakePending(bool reuse)
{
    if (!m_networkBio)
        return nullptr;
    const std::size_t pending = BIO_ctrl_pending(m_networkBio);
    if (pending == 0)
        return nullptr;
    plinth::CRefObj<plinth::IBuffer> out;
    if (reuse && m_cipherOut && m_cipherOut->GetCapacity() >= pending) {
        out = m_cipherOut;
    } else {
        // Never less than the pair holds, so a buffer once made is big enough for every later batch.
        m_allocator->Allocate(out, static_cast<uint32_t>(reuse ? std::max(pending, kPairOutSize) : pending));
        if (reuse)
            m_cipherOut = out;
    }
    if (!out)
        return nullptr;
    const int read = BIO_read(m_networkBio, out->GetBuffer(), static_cast<int>(pending));
    out->SetLength(read > 0 ? static_cast<uint32_t>(read) : 0);
    return out;
}

// Encrypts at most one queued send per call and then passes on whatever ciphertext the pair holds,
// handshake messages included. That is why it goes on to the flush even when there is no user data
// to write.
void CSSLStream::TryWrite()
{
    m_lock.Lock();
    plinth::CScopedUnlock unlock(m_lock);
    if (!m_ssl)
        return;
    // The slot counts as taken until CheckSendComplete clears it, even when everything is
    // encrypted, so no send can be replaced before it is reported.
    if (!m_current.buffer && IsConnected() && !m_sendQueue.empty()) {
        m_current = std::move(m_sendQueue.front());
        m_sendQueue.pop_front();
        if (!m_current.buffer) {
            // A send without data goes to the inner stream after all ciphertext made so far.
            const uint32_t remaining = m_current.remaining;
            m_current = Entry{};
            // Sent without waiting for the send before it: a buffer of its own.
            const plinth::CRefObj<plinth::IBuffer> pending = TakePending(false);
            m_lock.Unlock();
            if (pending)
                m_inner->Send(pending.get(), pending->GetLength(), kNoTimeout);
            m_inner->Send(nullptr, remaining, kNoTimeout);
            m_lock.Lock();
            return;
        }
    }
    if (m_current.buffer && m_current.remaining > 0 && IsConnected()) {
        clearOpenSslErrors();
        // OpenSSL expects a retried write to repeat the same data and length. Keeping the send in
        // m_current with remaining unchanged ensures that.
        const int written = SSL_write(m_ssl, m_current.buffer->GetBuffer() + (m_current.total - m_current.remaining),
                                      static_cast<int>(m_current.remaining));
        if (written > 0) {
            m_current.remaining -= static_cast<uint32_t>(written);
        } else if (!IsWantReadWrite(written, "SSL_write", "CSSLStream::TryWrite", 1650, nullptr)) {
            m_lock.Unlock();
            Close(kCloseCannotCarryOut);
            m_lock.Lock();
            return;
        }
    }
    if (!m_networkBio || BIO_ctrl_pending(m_networkBio) == 0)
        return;
    int32_t expected = 0;
    if (!m_writePending.compare_exchange_strong(expected, 1))
        return; // the inner send-complete event runs this step again
    // The flag was clear, so the send of the last batch has completed and its buffer is free.
    const plinth::CRefObj<plinth::IBuffer> pending = TakePending(true);
    m_lock.Unlock();
    // Without a started send no completion event will come, so the flag is dropped here to let a
    // later call try again.
    if (!pending || m_inner->Send(pending.get(), pending->GetLength(), kNoTimeout) == kNotConnected)
        m_writePending = 0;
    m_lock.Lock();
}

// Reports a send once OpenSSL has encrypted all of it, which does not mean that the peer has
// received it. Progress and completion both carry the full length.
void CSSLStream::CheckSendComplete()
{
    Entry done;
    {
        plinth::CAutoLock guard(m_lock);
        if (!m_current.buffer || !IsConnected() || m_current.remaining != 0)
            return;
        // The slot is emptied before the user hears of it, so a Send made from the handler can
        // start at once. done keeps the buffer alive through both events.
        done = std::move(m_current);
        m_current = Entry{};
    }
    if (IBaseStream::IBaseHandler* user = UserHandler()) {
        user->Handle(this, kEventSendProgress, done.buffer.get(), done.total);
        user->Handle(this, kEventSendComplete, done.buffer.get(), done.total);
    }
}

void CSSLStream::OnHandshakeStart()
{
    // A renegotiation asked by the client is refused by ending the stream.
    if (m_handshakeStarts.fetch_add(1) + 1 >= 2)
        Close(0xFFFFFFFFu);
}

plinth::CRefObj<CSSLStream> CreateSSLStream(IBaseStream* stream)
{
    const plinth::StreamDecorator_T<CSSLStream> decorator(stream);
    auto* handler = decorator.handler();
    if (!handler)
        return nullptr;
    // The returned reference is taken before the local decorator is destroyed.
    return plinth::CRefObj<CSSLStream>(handler->object());
}

} // namespace tidestream
