#pragma once
// Proxy connectors: put over an unconnected socket stream, they wait for the
// socket to connect, run the proxy's handshake on it and then step aside:
// the user's handler is installed on the socket stream itself and gets the
// connected event, so all later traffic bypasses the connector.
//
// States: 0 handshaking, 1 SOCKS5 method refused, 2 request or
// authentication refused, 3 SOCKS5 connect refused, 4 HTTP proxy refused,
// 5 tunnel established. A refusal closes the socket stream with one of the
// kCloseProxy* codes, which the user sees as the closed event's length.

#include "tidestream/handler_impl.h"
#include "tidestream/ibase_stream.h"
#include "tidestream/stream_interface_proxy.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace tidestream {

class IProxyConnector : public CStreamInterfaceProxy, public CHandlerImpl, public IBaseStream::IStatusImpl {
public:
    using stream_type = IBaseStream;
    using handler_type = IBaseStream::IBaseHandler;

    enum State : int32_t {
        kHandshaking = 0,
        kMethodRefused = 1,
        kRequestRefused = 2,
        kConnectRefused = 3,
        kHttpRefused = 4,
        kEstablished = 5,
    };

    explicit IProxyConnector(IBaseStream* inner);

    IBaseStream::IHandlerImpl* GetHandlerImpl() override { return this; }
    IBaseStream::IStatusImpl* GetStatusImpl() override { return this; }
    // The user's handler of this face (one name for both the facade and the handler part).
    IBaseStream::IBaseHandler* SetHandler(IBaseStream::IBaseHandler* handler) override
    {
        return CHandlerImpl::SetHandler(handler);
    }
    IBaseStream::IBaseHandler* GetHandler() override { return CHandlerImpl::GetHandler(); }

    // Status answers are the socket stream's, except the peer: the tunnel's target.
    bool IsConnected() override;
    bool IsClosed() override;
    uint32_t GetSide() override;
    std::string GetLocalAddress() override;
    std::string GetPeerAddress() override { return TargetText(); }
    bool IsEstablished() override;

    // "host:port" the tunnel is to reach.
    virtual std::string TargetText();
    // An empty text clears the target; a null text is refused.
    virtual bool SetTargetText(const char* target);
    virtual void SetCredentials(const char* user, const char* password) = 0;

    int32_t State() const { return m_state.load(); }
    IBaseStream::IBaseHandler* UserHandler() { return CHandlerImpl::GetHandler(); }

protected:
    ~IProxyConnector() override = default;

    // The tunnel is up: hand the socket stream to the user's handler and tell it.
    void Succeed();
    // Refused: remember why and close the socket stream.
    void Refuse(int32_t state, uint32_t closeCode);
    bool SendBytes(const void* data, std::size_t length);
    bool ReceiveExact(uint32_t count);
    // The closed event during the handshake reaches the user with the socket stream as source.
    void ForwardClosed(uint32_t reason);

    IBaseStream* m_stream;
    std::atomic<int32_t> m_state{kHandshaking};

private:
    std::mutex m_targetLock;
    std::string m_target;
};

constexpr uint32_t kCloseSocks5MethodRefused = 0xE00F;
constexpr uint32_t kCloseProxyRefused = 0xE010;
constexpr uint32_t kCloseSocks5ConnectRefused = 0xE011;

} // namespace tidestream
