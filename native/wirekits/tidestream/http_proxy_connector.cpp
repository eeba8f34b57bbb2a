#include "tidestream/http_proxy_connector.h"

#include "plinth/base64.h"

#include <algorithm>
#include <cctype>

namespace tidestream {

void CHttpProxyConnector::SetCredentials(const char* user, const char* password)
{
    std::lock_guard guard(m_lock);
    m_user = user ? user : "";
    m_password = password ? password : "";
}

std::string CHttpProxyConnector::RequestText()
{
    std::string request = "CONNECT " + TargetText() + " HTTP/1.0\r\n";
    std::lock_guard guard(m_lock);
    if (!m_user.empty() && !m_password.empty()) {
        const std::string pair = m_user + ":" + m_password;
        char encoded[200] = {};
        // At most 199 characters: longer encodings are cut there.
        const std::size_t n = plinth::base64_encode(pair.data(), pair.size(), encoded, sizeof encoded - 1);
        request += "Proxy-Authorization: Basic " + std::string(encoded, n) + "\r\n";
    }
    request += "\r\n";
    return request;
}

uint8_t CHttpProxyConnector::Handle(IBaseStream* /*stream*/, int32_t event, plinth::IBuffer* buffer, uint32_t length)
{
    switch (event) {
    case kEventConnected: {
        const std::string request = RequestText();
        if (SendBytes(request.data(), request.size()))
            ReceiveExact(1);
        break;
    }
    case kEventRecvComplete:
        OnByte(buffer);
        break;
    case kEventClosed:
        ForwardClosed(length);
        break;
    default:
        break;
    }
    return 1;
}

void CHttpProxyConnector::OnByte(plinth::IBuffer* buffer)
{
    bool headEnded = false;
    std::string lowered;
    {
        std::lock_guard guard(m_lock);
        if (buffer && buffer->GetLength() > 0)
            m_response.push_back(static_cast<char>(buffer->GetBuffer()[buffer->GetLength() - 1]));
        headEnded = m_response.size() > 3 && m_response.find("\r\n\r\n") != std::string::npos;
        if (headEnded) {
            lowered = m_response;
            std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        }
    }
    if (headEnded) {
        const bool accepted = lowered.find("http/1.0 200") != std::string::npos ||
                              lowered.find("http/1.1 200") != std::string::npos ||
                              lowered.find("http/1.1 206") != std::string::npos;
        if (!accepted) {
            Refuse(kHttpRefused, kCloseProxyRefused);
            return;
        }
        if (UserHandler()) {
            Succeed();
            return;
        }
    }
    ReceiveExact(1);
}

} // namespace tidestream
