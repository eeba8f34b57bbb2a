#pragma once
// Builds one batch request (gzip, Base64, URL-encoding) and posts it.

#include <string>
#include <utility>
#include <vector>

namespace sensors_analytics {

class AnalyticsSender {
public:
    AnalyticsSender(std::string url, std::string trackParameter);

    // True when the collector answered 200.
    bool Send(const std::string& batchText);

    // The request body for a batch; false when compression failed.
    bool BuildBody(const std::string& batchText, std::string& body) const;

    static bool Gzip(const std::string& text, std::string& out);
    static std::string Base64(const std::string& bytes);
    static std::string UrlEncode(const std::string& text);

    static constexpr const char* kUserAgent = "SensorsAnalytics CPP SDK 0.3";
    static constexpr int kTimeoutSeconds = 3;

private:
    std::string m_url;
    std::string m_trackParameter;
    std::vector<std::pair<std::string, std::string>> m_extraHeaders;
};

} // namespace sensors_analytics
