#pragma once

#include "tidestream/proxy_connector.h"

namespace tidestream {

// HTTP CONNECT tunnel. The answer is read one byte at a time, so nothing of
// the tunnelled data behind the end of the answer's head is consumed.
class CHttpProxyConnector : public IBaseStream::IBaseHandler, public IProxyConnector {
public:
    explicit CHttpProxyConnector(IBaseStream* inner) : IProxyConnector(inner) {}

    uint8_t Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length) override;
    void SetCredentials(const char* user, const char* password) override;

    // The request text sent on connect.
    std::string RequestText();

protected:
    ~CHttpProxyConnector() override = default;

private:
    void OnByte(plinth::IBuffer* buffer);

    std::mutex m_lock;
    std::string m_user;
    std::string m_password;
    std::string m_response;
};

} // namespace tidestream
