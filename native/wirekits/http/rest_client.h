#pragma once
// The analytics sender's REST connection: a call object that posts one body
// through the managed path, synchronously.

#include "http/http_object.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sensors_analytics::utils::rest_client {

// The agent text the analytics sender names itself with.
constexpr const char* kAnalyticsAgent = "vn-analytics/1.0";

struct Response {
    int32_t status = 0;
    std::string body;
    std::map<std::string, std::string> headers;
};

class Connection : public http::call_class {
public:
    explicit Connection(std::string url);

    const char* url() override { return m_url.c_str(); }
    const char* post_data() override { return m_body.c_str(); }
    int32_t method() override { return http::kPost; }

    // Per call, or (global set) in the process-wide default headers.
    static void SetHeader(http::ihttp_object3* call, const std::string& name, const std::string& value, bool global);

    // Runs the call to its end; a call that got no answer gives status -1 and an
    // empty body, any answer its status and body.
    Response post(const std::string& url, const std::string& body);

protected:
    ~Connection() override = default;

private:
    std::string m_url;
    std::string m_body;
};

Response post_request(const std::string& url, const std::string& contentType, const std::string& body,
                      int timeoutSeconds, const std::vector<std::pair<std::string, std::string>>& extraHeaders);

} // namespace sensors_analytics::utils::rest_client

namespace rest_client = sensors_analytics::utils::rest_client;
