#pragma once

#include "tidestream/proxy_connector.h"

namespace tidestream {

// SOCKS4 connect. Names are resolved here (SOCKS4 carries only IPv4
// addresses) and no credentials are ever sent.
class CSocks4ProxyConnector : public IBaseStream::IBaseHandler, public IProxyConnector {
public:
    explicit CSocks4ProxyConnector(IBaseStream* inner) : IProxyConnector(inner) {}

    uint8_t Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length) override;
    void SetCredentials(const char* /*user*/, const char* /*password*/) override {}

    // The 9-byte request for the current target; empty for a target without a port.
    std::string RequestBytes();

protected:
    ~CSocks4ProxyConnector() override = default;
};

// SOCKS5 connect with the "no authentication" and "user name/password"
// methods. Names go to the proxy as names, unresolved.
class CSocks5ProxyConnector : public IBaseStream::IBaseHandler, public IProxyConnector {
public:
    explicit CSocks5ProxyConnector(IBaseStream* inner) : IProxyConnector(inner) {}

    uint8_t Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length) override;
    void SetCredentials(const char* user, const char* password) override;

    // The connect request for the current target; empty when it cannot be expressed.
    std::string ConnectRequest();

protected:
    ~CSocks5ProxyConnector() override = default;

private:
    enum Step : int32_t {
        kMethodReply = 0,
        kAuthReply = 1,
        kConnectRequest = 2,
        kReplyHead = 3,
        kDomainLength = 4,
        kBoundAddress = 5,
    };
    void OnReply(const uint8_t* bytes, uint32_t count);
    void SendConnect();

    std::mutex m_lock;
    int32_t m_step = kMethodReply;
    std::string m_user;
    std::string m_password;
};

} // namespace tidestream
