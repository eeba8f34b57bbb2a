#pragma once
// Per-thread resolver behind resolve_host: the system first, then the
// HTTP-DNS server over plain HTTP; a name one thread looks up again and
// again goes to the HTTP-DNS server directly for a while.

#include <netdb.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace http {

class HttpDnsClient {
public:
    static constexpr int kNameRoom = 66;
    static constexpr int kMaxAddresses = 35;
    static constexpr int kWaitMs = 5000;

    HttpDnsClient();
    HttpDnsClient(const HttpDnsClient&) = delete;
    HttpDnsClient& operator=(const HttpDnsClient&) = delete;

    // This thread's client.
    static HttpDnsClient& forThread();

    hostent* GetHostByName(const char* name);
    // fromServer tells whether the answer came from the HTTP-DNS server.
    hostent* Resolve(const char* name, bool skipSystem, bool& fromServer);
    // The address texts of the server's answer; false when the query failed.
    bool Query(const std::string& name, std::vector<std::string>& addresses);

    // Letters, digits, '-', '.' and '_' only: anything else would change the request line.
    static bool QueryableName(const std::string& name);
    // "a;b;,ttl" -> IPv4 texts before the first comma; false without a comma or any IPv4 text.
    static bool ParseBody(const std::string& body, std::vector<std::string>& addresses);
    static std::string RequestText(const std::string& name);

private:
    struct Counter {
        int64_t first = 0;
        int32_t count = 0;
    };

    int WaitSocket(int fd, bool write, int ms);
    bool SendAll(int fd, const std::string& data);
    int RecvLine(int fd, char* buffer, int size);
    bool RecvExact(int fd, char* buffer, int count);

    hostent m_entry{};
    char m_name[kNameRoom + 2] = {};
    char* m_list[kMaxAddresses + 1] = {};
    uint8_t m_addresses[kMaxAddresses][4] = {};
    std::map<std::string, Counter> m_counters;
};

} // namespace http
