#include "http/rest_client.h"

#include "http/http_callmgr.h"

namespace sensors_analytics::utils::rest_client {

Connection::Connection(std::string url) : m_url(std::move(url))
{
    async = false;
    timeout = 0;
    default_content_type = false;
    SetHeader(this, "User-Agent", kAnalyticsAgent, false);
}

void Connection::SetHeader(http::ihttp_object3* call, const std::string& name, const std::string& value, bool global)
{
    if (global)
        http::default_headers()[name] = value;
    else if (call)
        call->headers[name] = value;
}

Response Connection::post(const std::string& url, const std::string& body)
{
    Response response;
    m_url = url;
    if (m_url.find("http://") == std::string::npos && m_url.find("https://") == std::string::npos)
        m_url = "https://" + m_url;
    m_body = body;
    http::call3(this, nullptr);
    // The call manager stores a status outside 2xx as the error code; that is an
    // answer, so its status and body go back to the caller. Only the library's own
    // (negative) codes mean no answer arrived.
    if (error_code(nullptr) < 0) {
        response.status = -1;
        return response;
    }
    response.body = content();
    response.status = status();
    return response;
}

Response post_request(const std::string& url, const std::string& contentType, const std::string& body,
                      int timeoutSeconds, const std::vector<std::pair<std::string, std::string>>& extraHeaders)
{
    plinth::CRefObj<Connection> connection(new Connection(std::string()));
    connection->timeout = static_cast<uint64_t>(timeoutSeconds < 0 ? 0 : timeoutSeconds) * 1000;
    if (!contentType.empty())
        Connection::SetHeader(connection.get(), "Content-Type", contentType, false);
    for (const auto& [name, value] : extraHeaders)
        Connection::SetHeader(connection.get(), name, value, false);
    return connection->post(url, body);
}

} // namespace sensors_analytics::utils::rest_client
