#pragma once
// Receiver that reads the status line: version word and status number.

#include "http/http_parser.h"

#include <cstdint>
#include <string>

namespace http {

class CRespondHandler : public CHttpHandler {
public:
    // Fewer than two words refuse the response.
    bool on_status_line(const char* text, std::size_t length, const char** consumed) override;
    const std::string& version() const override { return m_version; }
    uint32_t status() const { return m_status; }

protected:
    std::string m_version;
    uint32_t m_status = 0;
};

} // namespace http
