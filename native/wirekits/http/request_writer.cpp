/*
 * Builds the bytes that a call item sends: one buffer with the request line, headers and body, or,
 * for a multipart call, a head with the form fields followed by file chunks. send_request picks
 * the builder from the call's parameters and the item's multipart_step, and reports progress in
 * send_state. Both head builders merge the headers, fill in missing ones and add the cookies for
 * the item's key. The multipart head must go first, since it announces the length that the later
 * chunks have to add up to.
 */
#include "http/cookie_jar.h"
#include "http/http_callmgr.h"
#include "http/url_parts.h"

#include "plinth/mem_alloctor.h"
#include "plinth/module_log.h"

#include <algorithm>
#include <string_view>

namespace http {

namespace {

constexpr const char* kMask = "******";

// Header values that carry credentials never reach a log line. Only what
// fits in one log line is built: the rest would be cut anyway, and a request
// may carry a large body.
std::string masked_request(const std::string& text)
{
    const std::string_view all(text);
    std::string out;
    out.reserve(std::min(all.size(), plinth::kLogTextLimit) + 16);
    std::size_t pos = 0;
    const std::size_t headEnd = all.find("\r\n\r\n");
    while (pos < all.size() && out.size() < plinth::kLogTextLimit) {
        std::size_t eol = all.find("\r\n", pos);
        if (eol == std::string_view::npos)
            eol = all.size();
        const std::string_view line = all.substr(pos, eol - pos);
        bool masked = false;
        // Masking stops at the blank line that ends the head, so a body line is copied as it
        // stands. Text without a blank line is treated as all head.
        if (headEnd == std::string_view::npos || pos < headEnd) {
            for (const std::string_view name : {"Cookie: ", "Authorization: ", "Proxy-Authorization: "}) {
                if (line.substr(0, name.size()) == name) {
                    out.append(name).append(kMask);
                    masked = true;
                    break;
                }
            }
        }
        // The loop condition keeps out.size() below the limit here, so the subtraction cannot
        // wrap.
        if (!masked)
            out.append(line.substr(0, plinth::kLogTextLimit - out.size()));
        if (eol < all.size())
            out += "\r\n";
        // For a last line without a line break, eol is the text size, so pos lands past the end
        // and the loop stops.
        pos = eol + 2;
    }
    return out;
}

// The process-wide headers with the call's own replacing those of the same
// name, in name order: a walk over both sorted maps, so no merged copy is
// made for every request.
template <class Visit>
void for_each_merged_header(ihttp_object3* call, Visit&& visit)
{
    const header_map& defaults = default_headers();
    auto d = defaults.begin();
    auto c = call->headers.begin();
    while (d != defaults.end() || c != call->headers.end()) {
        // A default is visited only when its name sorts before the call's next one. With defaults
        // Accept and Host and own headers Host and X-Id, the visits are the default Accept, the
        // own Host, then the own X-Id.
        if (c == call->headers.end() || (d != defaults.end() && d->first < c->first)) {
            visit(d->first, d->second);
            ++d;
            continue;
        }
        // On equal names the default is stepped over unvisited, so the header goes out once with
        // the call's value.
        if (d != defaults.end() && d->first == c->first)
            ++d;
        visit(c->first, c->second);
        ++c;
    }
}

// Looks up one name with the same precedence as the walk above; an own header with an empty value
// still hides the default. The result points into the map, so it must not be used after that entry
// is erased. Null means neither map has the name.
const std::string* merged_header(ihttp_object3* call, const std::string& name)
{
    if (const auto own = call->headers.find(name); own != call->headers.end())
        return &own->second;
    const auto common = default_headers().find(name);
    return common != default_headers().end() ? &common->second : nullptr;
}

plinth::CRefObj<plinth::IBuffer> to_buffer(const std::string& text)
{
    return plinth::create_buffer(text.data(), static_cast<uint32_t>(text.size()));
}

} // namespace

// Gives the next buffer to send. send_state is 2 once the request is complete and 1 while a
// multipart call still has chunks to come, so a multipart caller has to come back until it reads
// 2.
plinth::CRefObj<plinth::IBuffer> send_request(http_call_item* item)
{
    parameters* params = item->call->params.get();
    if (!params || !params->multipart) {
        item->send_state = 2;
        return build_call_request(item);
    }
    switch (item->multipart_step) {
    case 0:
        item->send_state = 1;
        item->multipart_step = 1;
        return build_multipart_buffer(item, false);
    case 1: {
        plinth::CRefObj<plinth::IBuffer> buffer = build_multipart_buffer(item, true);
        // Tested after the chunk is built, because next_file_chunk moves the cursor. With two
        // files, the call that returns the last chunk brings the cursor to 2 and so also ends the
        // sequence.
        if (params->cursor_started && params->cursor >= params->files.size()) {
            item->multipart_step = 2;
            item->send_state = 2;
        } else {
            item->send_state = 1;
        }
        return buffer;
    }
    default:
        plinth::module_log(8, "[http::call3] call send_request @ %d", 4143);
        return nullptr;
    }
}

plinth::CRefObj<plinth::IBuffer> build_call_request(http_call_item* item)
{
    ihttp_object3* call = item->call.get();
    // A body already on the item is kept; post_data is asked only when it is empty, and a null
    // answer becomes an empty body.
    if (item->body.empty()) {
        const char* body = call->post_data();
        item->body = body ? body : "";
    }
    // An empty request target is malformed on the wire.
    const std::string path = item->path.empty() ? "/" : item->path;
    const int32_t method = call->method();
    std::string line;
    std::string summaryLine;
    switch (method) {
    case kGet:
        // A GET carries its body as the query. Path /a with body x=1 is sent as "GET /a?x=1",
        // while the summary logged at level 1 shows only "GET /a".
        summaryLine = "GET " + path;
        line = summaryLine + (item->body.empty() ? std::string() : "?" + item->body);
        break;
    case kPut: line = summaryLine = "PUT " + path; break;
    case kPatch: line = summaryLine = "PATCH " + path; break;
    case kDelete: line = summaryLine = "DELETE " + path; break;
    default: {
        // Any method not listed above is sent as POST, with the item's query joined to the path.
        const std::string& query = item->query;
        line = summaryLine = "POST " + path + (query.empty() ? std::string() : "?" + query);
        break;
    }
    }
    std::string text;
    text.reserve(256 + (method != kGet ? item->body.size() : 0));
    text.append(line).append(" HTTP/1.1\r\n");
    bool hasHost = false, hasAccept = false, hasAgent = false;
    // The flags record which names the merged headers supplied, so the lines below add a default
    // only for those that are absent.
    for_each_merged_header(call, [&](const std::string& name, const std::string& value) {
        text.append(name).append(": ").append(value).append("\r\n");
        hasHost |= name == "Host";
        hasAccept |= name == "Accept";
        hasAgent |= name == "User-Agent";
    });
    if (!hasAccept)
        text += "Accept: */*\r\n";
    if (!hasHost)
        text += "Host: " + item->host + "\r\n";
    if (!hasAgent)
        text += std::string("User-Agent: ") + kDefaultUserAgent + "\r\n";
    // The pointer is null when neither map has the header, hence the test before empty(). The
    // analytics Connection clears default_content_type, so its posts get no form type here.
    const std::string* type = merged_header(call, "Content-Type");
    if ((!type || type->empty()) && call->default_content_type)
        text += "Content-Type: application/x-www-form-urlencoded\r\n";
    // Counts bytes and must match the body appended after the blank line. A GET announces none, as
    // its body is already in the request line.
    if (method != kGet)
        text += "Content-Length: " + std::to_string(item->body.size()) + "\r\n";
    std::string cookies;
    cookie_jar_get_origin(item->key, cookies);
    if (!cookies.empty())
        text += "Cookie: " + cookies + "\r\n";
    text += "\r\n";
    if (method != kGet)
        text += item->body;

    std::string summary = summaryLine + " HTTP/1.1 ";
    if (const std::string* nonce = merged_header(call, "x-ca-nonce"))
        summary += "x-ca-nonce: " + *nonce;
    plinth::module_log(1, "[http::call3][%u]%s", call->call_id, summary.c_str());
    // The masked copy is only for the log; the buffer is made from the full text.
    const std::string masked = masked_request(text);
    plinth::module_log(8, "[http::call3][%u]%.*s", call->call_id, plinth::log_width(masked.size()), masked.c_str());
    return to_buffer(text);
}

// With nextPart false this gives the head and the form fields; with true it hands over to
// next_file_chunk, which relies on that head having been sent.
plinth::CRefObj<plinth::IBuffer> build_multipart_buffer(http_call_item* item, bool nextPart)
{
    ihttp_object3* call = item->call.get();
    parameters* params = call->params.get();
    if (nextPart) {
        plinth::module_log(8, "[http::call3] call generate_postbuffer @ %d", 4431);
        return next_file_chunk(params);
    }
    const std::string fields = params->encode(nullptr);
    const std::string closing = multipart_end();
    const uint64_t files = multipart_files_length(params->files);
    const std::string path = item->path.empty() ? "/" : item->path;
    std::string text = "POST " + path + " HTTP/1.1\r\n";
    // Covers everything after the head: the fields in this buffer, plus the file parts and closing
    // boundary sent later. Fields of 200 bytes, files of 5000 and a closing of 40 announce 5240.
    text += "Content-Length: " + std::to_string(fields.size() + closing.size() + files) + "\r\n";
    text += std::string("Content-Type: multipart/form-data; boundary=") + kBoundary + "\r\n";
    bool hasHost = false, hasAccept = false, hasAgent = false;
    for_each_merged_header(call, [&](const std::string& name, const std::string& value) {
        hasHost |= name == "Host";
        hasAccept |= name == "Accept";
        hasAgent |= name == "User-Agent";
        // A Content-Type from the merged headers is left out, because the one written above names
        // the boundary the receiver needs to split the parts.
        if (name != "Content-Type")
            text += name + ": " + value + "\r\n";
    });
    if (!hasAccept)
        text += "Accept: */*\r\n";
    if (!hasHost)
        text += "Host: " + item->host + "\r\n";
    if (!hasAgent)
        text += std::string("User-Agent: ") + kDefaultUserAgent + "\r\n";
    std::string cookies;
    cookie_jar_get_origin(item->key, cookies);
    if (!cookies.empty())
        text += "Cookie: " + cookies + "\r\n";
    text += "\r\n";
    // Taken before the fields are appended, so form values stay out of this log line.
    const std::string masked = masked_request(text);
    plinth::module_log(8, "[http::call3][%u] call generate_postbuffer, %.*s", call->call_id,
                       plinth::log_width(masked.size()), masked.c_str());
    text += fields;
    return to_buffer(text);
}

plinth::CRefObj<plinth::IBuffer> next_file_chunk(parameters* params)
{
    if (!params)
        return nullptr;
    if (!params->cursor_started) {
        params->cursor_started = true;
        params->cursor = 0;
    }
    if (params->cursor >= params->files.size()) {
        plinth::module_log(8, "[http_call3] call postfile, return nullptr @ %d", 3913);
        return nullptr;
    }
    file_part& part = *params->files[params->cursor];
    std::string chunk;
    // The part header travels with the first block. An empty file also passes here: nothing is
    // read, and the chunk is just its header and a line break.
    if (part.read == 0)
        chunk = multipart_file_header(part);
    if (!part.file) {
        part.file = std::fopen(part.path.c_str(), "rb");
        if (!part.file) {
            plinth::module_log(8, "[http_call3] call postfile, return nullptr @ %d", 3935);
            return nullptr;
        }
    }
    char block[4096];
    const uint64_t left = part.size - part.read;
    // Capped by the size recorded for the part, so a file that has grown cannot exceed the
    // announced length. A file of 10000 bytes goes out in reads of 4096, 4096 and 1808.
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(left, sizeof(block)));
    const std::size_t got = want ? std::fread(block, 1, want, part.file) : 0;
    if (want != 0 && got == 0) {
        // The file shrank or failed: the announced length can no longer be met.
        plinth::module_log(8, "[http_call3] call postfile, return nullptr @ %d", 3935);
        return nullptr;
    }
    chunk.append(block, got);
    part.read += got;
    if (part.read >= part.size) {
        std::fclose(part.file);
        part.file = nullptr;
        chunk += "\r\n";
        ++params->cursor;
    }
    // The closing boundary is joined to the last file's final chunk, as no further call would send
    // it.
    if (params->cursor >= params->files.size())
        chunk += multipart_end();
    return to_buffer(chunk);
}

} // namespace http
