#include "tidestream/proxy_settings.h"

#include "tidestream/http_proxy_connector.h"
#include "tidestream/socks_proxy_connectors.h"
#include "tidestream/system_proxy.h"

#include "plinth/stream_decorator.h"

namespace tidestream {

namespace {

template <class X>
IProxyConnector* makeOver(IBaseStream* stream)
{
    const plinth::StreamDecorator_T<X> decorator(stream);
    return decorator.handler() ? static_cast<IProxyConnector*>(decorator.handler()->object()) : nullptr;
}

} // namespace

bool proxy_settings::enabled() const
{
    return !type.empty() && type != "0" && !host.empty() && !port.empty();
}

IBaseStream* proxy_settings::make_connector(int& portOut, const std::string& userText, const std::string& passwordText,
                                            const std::string& /*extraText*/, int proxyType, IBaseStream* stream)
{
    if (!stream)
        return nullptr;
    IProxyConnector* connector = nullptr;
    switch (proxyType) {
    case 1:
        connector = makeOver<CHttpProxyConnector>(stream);
        break;
    case 2:
        connector = makeOver<CSocks5ProxyConnector>(stream);
        break;
    case 3:
        connector = makeOver<CSocks4ProxyConnector>(stream);
        break;
    case 4: {
        static const char* const kSchemes[] = {"https", "http", "socks"};
        for (const char* scheme : kSchemes) {
            std::string foundHost;
            int foundPort = 0;
            if (read_system_proxy(scheme, foundHost, foundPort) < 0)
                continue;
            host = foundHost;
            portOut = foundPort;
            if (foundHost.empty() || foundPort <= 0)
                return nullptr;
            const bool socks = std::string(scheme) == "socks";
            connector = socks ? makeOver<CSocks5ProxyConnector>(stream) : makeOver<CHttpProxyConnector>(stream);
            break;
        }
        break;
    }
    default:
        return nullptr;
    }
    if (!connector)
        return nullptr;
    if (!userText.empty() && !passwordText.empty())
        connector->SetCredentials(userText.c_str(), passwordText.c_str());
    return connector;
}

} // namespace tidestream
