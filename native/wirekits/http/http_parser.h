#pragma once
// Incremental HTTP response parser: bytes go in as they arrive, in pieces of
// any size; status line, headers and body (chunked or not) come out to a
// receiver. States: 0 idle, 1 status line, 2 headers, 3 body, 4 last chunk
// seen (trailer), 5 response complete.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace http {

class IHttpHandler {
public:
    virtual ~IHttpHandler() = default;
    // `consumed` is where the receiver stopped; the parser returns it when false is answered.
    virtual bool on_status_line(const char* text, std::size_t length, const char** consumed) = 0;
    virtual bool on_header(const std::string& name, const std::string& value) = 0;
    virtual void on_headers_complete() = 0;
    virtual bool on_body(const char* data, std::size_t length, const char** consumed) = 0;
};

class IHttpParser {
public:
    virtual ~IHttpParser() = default;
    // Returns the position after the bytes taken; the rest belongs to whatever follows.
    virtual const char* feed(const char* data, std::size_t length) = 0;
    virtual IHttpHandler* set_handler(IHttpHandler* handler) = 0;
    virtual int32_t state() = 0;
};

// Ready base of the receivers: keeps headers (names byte-wise, equal names in
// arrival order) and the body.
class CHttpHandler : public IHttpHandler {
public:
    bool on_header(const std::string& name, const std::string& value) override;
    void on_headers_complete() override {}
    bool on_body(const char* data, std::size_t length, const char** consumed) override;

    // The index-th value of exactly this name, or null.
    virtual const std::string* get_header(const std::string& name, std::size_t index) const;
    virtual const std::string& body() const { return m_body; }
    virtual const std::string& version() const = 0;
    virtual std::size_t body_length() const { return m_body.size(); }

    const std::multimap<std::string, std::string>& headers() const { return m_headers; }

protected:
    std::multimap<std::string, std::string> m_headers;
    std::string m_body;
};

// Line splitter with a table of header names, matched ignoring case.
template <int N>
class CCOPParser_T;

template <>
class CCOPParser_T<1> {
public:
    struct Entry {
        const char* name;
        const char* name2;
        int keywords;
        int handler; // index into the derived parser's handlers
    };

    virtual ~CCOPParser_T() = default;
    // The table ends with an all-zero entry.
    virtual const Entry* handler_table(std::size_t& entrySize) const;
    virtual int dispatch(std::size_t index, const char* value, std::size_t length);
    virtual const char* feed_lines(const char* data, std::size_t length);
    virtual int on_line(const std::string& line);

protected:
    int match_line(const std::string& line);

    bool m_stop = false;
    char m_terminator = '\n';
    char m_separator = ':';
    std::string m_line;
};

class CHttpParser : public CCOPParser_T<1>, public IHttpParser {
public:
    static constexpr int32_t kNotGiven = 2147483647;

    explicit CHttpParser(IHttpHandler* handler = nullptr);

    const char* feed(const char* data, std::size_t length) override;
    IHttpHandler* set_handler(IHttpHandler* handler) override;
    int32_t state() override { return m_state; }

    const Entry* handler_table(std::size_t& entrySize) const override;
    int dispatch(std::size_t index, const char* value, std::size_t length) override;
    int on_line(const std::string& line) override;
    // Back to the state after construction; the receiver stays.
    virtual void reset();

private:
    void reset_message();
    const char* feed_body(const char* data, std::size_t length);
    const char* hand_body(const char* data, std::size_t length, const char* result);

    int32_t m_state = 0;
    IHttpHandler* m_handler = nullptr;
    bool m_chunked = false;
    bool m_statusSeen = false;
    bool m_headersComplete = false;
    int32_t m_contentLength = kNotGiven;
    int32_t m_chunkSize = -1;
    int32_t m_received = 0;
    bool m_lastChunk = false;
    const char* m_refused = nullptr; // the receiver's consumed pointer after a refusal
};

} // namespace http
