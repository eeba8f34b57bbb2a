/*
 * Turns the bytes of HTTP responses into calls on a receiver, and supplies a receiver base that
 * collects headers and body. feed drives everything: feed_lines cuts lines and gives them to
 * on_line, which sets the lengths that feed then uses to cut the body. on_line raises m_stop to
 * make the splitter return exactly where line-wise reading must end, and feed lowers it again
 * before it needs more lines. A finished response resets the parser, and the bytes after it are
 * left for the caller to feed again.
 */
#include "http/http_parser.h"

#include "plinth/text.h"

#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace http {

namespace {

bool equal_no_case(const std::string& a, const char* b)
{
    // The sizes are compared first, since strncasecmp over a.size() characters alone would accept
    // a mere prefix of b.
    return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// Leading blanks skipped; a value past the 32-bit range is cut to just below
// the not-given mark, a negative one to 0 (no length below zero exists on the wire).
int32_t leading_decimal(const char* text, std::size_t length)
{
    std::size_t i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cut happens at each digit, so the multiplication cannot overflow 64 bits however
        // long the number is: 99999999999 ends as 2147483646, one below kNotGiven.
        if (value >= std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max() - 1;
    }
    return negative ? 0 : static_cast<int32_t>(value);
}

// Reading ends at the first character that is no hex digit, so the line "1a;x" gives 26. Text that
// starts with no hex digit gives 0, and larger values stay at the 32-bit maximum.
int32_t leading_hex(const std::string& text)
{
    int64_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * 16 + digit;
        if (value > std::numeric_limits<int32_t>::max())
            value = std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

enum HeaderHandler { kContentLength = 1, kTransferEncoding = 2 };

// Room for an announced body up to this size is taken at once, so a large
// answer does not copy itself at every doubling of its text. It is address
// space only: pages are touched as the bytes arrive, so a length that is
// announced and never sent costs next to nothing.
constexpr int32_t kBodyReserveLimit = 64 << 20;

// A large body is filled page by page as it arrives; with the system's small
// pages the faults and page clearing cost a download more than its copies.
// Where huge pages are given on request they are asked for; elsewhere the
// advice is ignored.
void ask_for_huge_pages(char* data, std::size_t size)
{
    constexpr std::size_t kWorthIt = 4u << 20;
    static const uintptr_t kPage = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (size < kWorthIt)
        return;
    // The start is rounded up and the end down, so only whole pages inside the buffer are advised.
    // With 4096-byte pages, 4 MiB at 0x1010 become the range 0x2000 to 0x401000.
    const uintptr_t start = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kPage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// Built once, never changed.
const CCOPParser_T<1>::Entry kHttpTable[] = {
    {"Content-Length", "Content-Length", 1, kContentLength},
    {"Transfer-Encoding", "Transfer-Encoding", 1, kTransferEncoding},
    {nullptr, nullptr, 0, 0},
};

} // namespace

bool CHttpHandler::on_header(const std::string& name, const std::string& value)
{
    m_headers.emplace(name, value);
    if (m_body.empty() && equal_no_case(name, "Content-Length")) {
        const int32_t announced = leading_decimal(value.data(), value.size());
        if (announced > 0) {
            // The limit bounds only what is reserved ahead: an announced 200 MiB reserves 64 MiB,
            // and append still grows the text beyond that.
            m_body.reserve(static_cast<std::size_t>(std::min(announced, kBodyReserveLimit)));
            // The data pointer is read after reserve, which may move the text. The capacity is
            // passed because the size is still 0 here.
            ask_for_huge_pages(m_body.data(), m_body.capacity());
        }
    }
    return true;
}

// Takes the whole piece and never refuses, so consumed always ends up behind the last byte.
bool CHttpHandler::on_body(const char* data, std::size_t length, const char** consumed)
{
    m_body.append(data, length);
    if (consumed)
        *consumed = data + length;
    return true;
}

const std::string* CHttpHandler::get_header(const std::string& name, std::size_t index) const
{
    // Equal names lie side by side in arrival order, and index counts down along them: with two
    // values, index 1 gives the second and index 2 gives null. The pointer leads into m_headers
    // and is good only while that entry exists.
    auto [first, last] = m_headers.equal_range(name);
    for (; first != last; ++first, --index)
        if (index == 0)
            return &first->second;
    return nullptr;
}

const CCOPParser_T<1>::Entry* CCOPParser_T<1>::handler_table(std::size_t& entrySize) const
{
    // Without a table match_line returns before it would call dispatch.
    entrySize = 0;
    return nullptr;
}

int CCOPParser_T<1>::dispatch(std::size_t, const char*, std::size_t)
{
    return 0;
}

// Calls on_line for each complete line, without the terminator but with a '\r' before it. An
// unfinished line waits in m_line for the next piece: "A: 1\r\nCon" delivers "A: 1\r" and keeps
// "Con".
const char* CCOPParser_T<1>::feed_lines(const char* data, std::size_t length)
{
    const char* pos = data;
    const char* end = data + length;
    while (pos < end) {
        // Tested before each line, so a stop raised in on_line returns the position right behind
        // that line's terminator.
        if (m_stop)
            return pos;
        const void* found = std::memchr(pos, m_terminator, static_cast<std::size_t>(end - pos));
        if (!found) {
            m_line.append(pos, static_cast<std::size_t>(end - pos));
            return end;
        }
        const char* lf = static_cast<const char*>(found);
        m_line.append(pos, static_cast<std::size_t>(lf - pos));
        pos = lf + 1;
        std::string line;
        // The swap empties m_line before on_line runs, so the next line starts from nothing and
        // the text handed over stays valid even if m_line is cleared meanwhile.
        line.swap(m_line);
        on_line(line);
    }
    return pos;
}

int CCOPParser_T<1>::match_line(const std::string& line)
{
    std::size_t entrySize = 0;
    const Entry* table = handler_table(entrySize);
    if (!table)
        return 0;
    const std::size_t colon = line.find(m_separator);
    const std::string_view whole(line);
    const std::string name = plinth::string_trim(colon == std::string::npos ? whole : whole.substr(0, colon));
    // The value is passed untrimmed and points into the line, so dispatch must not keep it. A line
    // without a separator serves whole as both name and value.
    const char* value = colon == std::string::npos ? line.data() : line.data() + colon + 1;
    const std::size_t valueLength = colon == std::string::npos ? line.size() : line.size() - colon - 1;
    for (std::size_t i = 0; table[i].name; ++i) {
        if (table[i].keywords != 1)
            continue;
        if (equal_no_case(name, table[i].name))
            return dispatch(i, value, valueLength);
    }
    return 0;
}

int CCOPParser_T<1>::on_line(const std::string& line)
{
    return match_line(line);
}

CHttpParser::CHttpParser(IHttpHandler* handler) : m_handler(handler)
{
    m_separator = ':';
    m_terminator = '\n';
    reset_message();
}

const CCOPParser_T<1>::Entry* CHttpParser::handler_table(std::size_t& entrySize) const
{
    entrySize = sizeof(Entry);
    return kHttpTable;
}

int CHttpParser::dispatch(std::size_t index, const char* value, std::size_t length)
{
    // The index is the row in the table, not the handler number; the row supplies that.
    switch (kHttpTable[index].handler) {
    case kContentLength:
        m_chunked = false;
        m_received = 0;
        m_contentLength = leading_decimal(value, length);
        return 1;
    case kTransferEncoding:
        // The value arrives untrimmed from match_line, so it is trimmed before the comparison.
        if (!equal_no_case(plinth::string_trim(std::string_view(value, length)), "identity"))
            m_chunked = true;
        return 1;
    default:
        return 0;
    }
}

// The receiver is not owned: the caller keeps it alive while it is set. With null, feed takes no
// bytes.
IHttpHandler* CHttpParser::set_handler(IHttpHandler* handler)
{
    IHttpHandler* previous = m_handler;
    m_handler = handler;
    return previous;
}

// Prepares for the next response but leaves m_line and m_refused alone. It also sets the state to
// 0 and lowers m_stop, so code that ends a response must set state 5, and m_stop where needed,
// after this call. A chunk size of -1 means that no length line has been read yet.
void CHttpParser::reset_message()
{
    m_statusSeen = false;
    m_headersComplete = false;
    m_chunked = false;
    m_lastChunk = false;
    m_contentLength = kNotGiven;
    m_chunkSize = -1;
    m_received = 0;
    m_stop = false;
    m_state = 0;
}

void CHttpParser::reset()
{
    // Unlike the change from one response to the next, a full reset also drops a half-received
    // line.
    m_line.clear();
    m_refused = nullptr;
    reset_message();
}

int CHttpParser::on_line(const std::string& line)
{
    // The first line of a response is taken as the status line whatever it holds; judging it is
    // left to the receiver.
    if (!m_statusSeen) {
        m_state = 1;
        m_statusSeen = true;
        const std::string status = plinth::string_trim(line);
        const char* consumed = nullptr;
        const bool go_on = m_handler ? m_handler->on_status_line(status.data(), status.size(), &consumed) : true;
        m_state = 2;
        if (!go_on) {
            // The stop stays up after a refusal, so later calls of feed take nothing until
            // reset().
            m_stop = true;
            return 0;
        }
        return 1;
    }
    const bool wasComplete = m_headersComplete;
    if (!wasComplete) {
        if (!line.empty()) {
            const std::string trimmed = plinth::string_trim(line);
            const std::size_t colon = trimmed.find(':');
            const std::string_view view(trimmed);
            // A header line without a colon is reported with its whole text as both name and
            // value.
            const std::string name = colon == std::string::npos ? trimmed : plinth::string_trim(view.substr(0, colon));
            const std::string value = colon == std::string::npos ? trimmed : plinth::string_trim(view.substr(colon + 1));
            if (!name.empty() && m_handler)
                m_handler->on_header(name, value);
        }
        if (line.empty() || line[0] == '\r') {
            m_state = 2;
            m_headersComplete = true;
            // With neither a length nor chunks the body counts as empty, and feed then completes
            // the response at once.
            if (!m_chunked && m_contentLength == kNotGiven)
                m_contentLength = 0;
            if (m_handler)
                m_handler->on_headers_complete();
            // Makes feed_lines return right behind the blank line, so body bytes are not cut into
            // lines.
            m_stop = true;
            return match_line(line);
        }
    }
    // A line starting with '\r' is the line end that follows a chunk's data, not a length. In
    // "5\r\nhello\r\n3\r\n" the rest after hello is skipped this way, and "3" is then read as the
    // next size.
    if (wasComplete && m_chunked && (line.empty() || line[0] != '\r')) {
        m_received = 0;
        m_chunkSize = leading_hex(line);
        m_stop = true;
    }
    if (m_lastChunk) {
        // The order matters: reset_message clears both the state and the stop, which are set again
        // behind it. In "0\r\n\r\n" the second line leads here.
        reset_message();
        m_state = 5;
        m_stop = true;
    }
    return match_line(line);
}

// Answers result when the receiver accepts the piece, else the place where it stopped. That place
// starts at data, so a receiver that refuses without setting it has taken nothing.
const char* CHttpParser::hand_body(const char* data, std::size_t length, const char* result)
{
    const char* consumed = data;
    if (m_handler && !m_handler->on_body(data, length, &consumed)) {
        m_refused = consumed;
        return consumed;
    }
    return result;
}

const char* CHttpParser::feed(const char* data, std::size_t length)
{
    if (!m_handler)
        return data;
    const char* end = data + length;
    const char* pos = data;
    // Each turn handles one stretch; a chunk that ends inside the piece
    // starts the next turn with the bytes after it.
    for (;;) {
        if (m_state == 5 || m_state == 6) {
            m_state = 0;
            // A new response starts: whatever stopped the last one must not hold this one.
            if (!m_statusSeen)
                m_stop = false;
        }
        const char* bodyStart = pos;
        if (!m_headersComplete) {
            // If the headers end inside this piece, the bytes behind them are handled as body in
            // the same turn.
            bodyStart = feed_lines(pos, static_cast<std::size_t>(end - pos));
            if (!m_headersComplete)
                return bodyStart;
        } else if (m_chunked && m_lastChunk) {
            // The length line of the last chunk raised the stop; left up, it would keep feed_lines
            // from reading on.
            m_stop = false;
            // Completion stops the splitter right after the trailer, so what
            // follows is handed back like the rest after a sized body.
            return feed_lines(pos, static_cast<std::size_t>(end - pos));
        }
        m_state = 3;
        int64_t rest = end - bodyStart;
        if (m_chunked) {
            m_stop = false;
            if (m_chunkSize < 0) {
                const char* after = feed_lines(bodyStart, static_cast<std::size_t>(rest));
                if (m_chunkSize < 0)
                    return bodyStart;
                bodyStart = after;
                rest = end - bodyStart;
            }
            // A chunk of size 0 ends the data. The next turn reads the line after it, even from
            // this same piece.
            if (m_chunkSize == 0) {
                m_state = 4;
                m_lastChunk = true;
                pos = bodyStart;
                continue;
            }
            // Counts the bytes that reach past the chunk. With size 10, 4 received and 8 at hand,
            // over is 2, so 6 are taken and the other 2 start the next turn.
            const int64_t over = m_received + rest - m_chunkSize;
            if (over == 0) {
                // Cleared before the receiver is called, so the parser expects a new length line
                // even after a refusal.
                m_chunkSize = -1;
                m_received = 0;
                return hand_body(bodyStart, static_cast<std::size_t>(rest), end);
            }
            if (over > 0) {
                // A length line met inside the body may leave less than nothing to take.
                const std::size_t take = static_cast<std::size_t>(std::max<int64_t>(rest - over, 0));
                m_chunkSize = -1;
                m_received = 0;
                const char* next = bodyStart + take;
                if (hand_body(bodyStart, take, next) != next)
                    return m_refused;
                pos = next;
                continue;
            }
            // Here the sum is below the chunk size, so it fits 32 bits.
            m_received += static_cast<int32_t>(rest);
            return hand_body(bodyStart, static_cast<std::size_t>(rest), end);
        }
        const int64_t over = m_received + rest - m_contentLength;
        // An empty body completes the response without any call of on_body.
        if (m_contentLength == 0) {
            reset_message();
            m_state = 5;
            return bodyStart;
        }
        if (over == 0) {
            // The state is 5 before the last piece is handed over, so a receiver asking state()
            // from on_body already sees the response as complete.
            reset_message();
            m_state = 5;
            return hand_body(bodyStart, static_cast<std::size_t>(rest), end);
        }
        if (over > 0) {
            // With length 5 and 8 bytes at hand, 5 are taken and the returned position leaves 3
            // for the next response. The amount is worked out before reset_message wipes the
            // lengths.
            const std::size_t take = static_cast<std::size_t>(std::max<int64_t>(rest - over, 0));
            reset_message();
            m_state = 5;
            return hand_body(bodyStart, take, bodyStart + take);
        }
        m_received += static_cast<int32_t>(rest);
        return hand_body(bodyStart, static_cast<std::size_t>(rest), end);
    }
}

} // namespace http
