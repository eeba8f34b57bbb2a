// nettool's HTTP verbs: the response parser, the body encodings, URL parts and managed calls.

#include "nettool.h"

#include "http/http_callmgr.h"
#include "http/respond_handler.h"
#include "http/url_parts.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace nettool {

namespace {

class ParseRecorder : public http::CRespondHandler {
public:
    bool on_status_line(const char* text, std::size_t length, const char** consumed) override
    {
        printLine("status_line=" + std::string(text, length));
        return CRespondHandler::on_status_line(text, length, consumed);
    }
    bool on_header(const std::string& name, const std::string& value) override
    {
        printLine("header=" + name + ": " + value);
        return CRespondHandler::on_header(name, value);
    }
};

std::string readStandardInput()
{
    std::string all;
    char chunk[4096];
    ssize_t n = 0;
    while ((n = ::read(0, chunk, sizeof chunk)) > 0)
        all.append(chunk, static_cast<std::size_t>(n));
    return all;
}

class EndReceiver : public http::icall_receiver, public plinth::CReference {
public:
    void on_call_end() override
    {
        std::lock_guard guard(m_mutex);
        m_done = true;
        m_cv.notify_all();
    }
    bool wait(uint64_t ms)
    {
        std::unique_lock guard(m_mutex);
        return m_cv.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_done; });
    }
    void reset()
    {
        std::lock_guard guard(m_mutex);
        m_done = false;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
};

class CliCall : public http::url_call {
public:
    explicit CliCall(std::string url) : http::url_call(std::move(url)) {}
};

int methodCode(const std::string& name)
{
    static const char* const kNames[] = {"GET", "POST", "PUT", "DELETE", "PATCH"};
    for (int i = 0; i < 5; ++i)
        if (strcasecmp(name.c_str(), kNames[i]) == 0)
            return i;
    return -1;
}

bool splitPair(const std::string& text, char at, std::string& first, std::string& second)
{
    const std::size_t pos = text.find(at);
    if (pos == std::string::npos)
        return false;
    first = text.substr(0, pos);
    second = text.substr(pos + 1);
    return true;
}

} // namespace

int runParse(const Args& args)
{
    uint64_t piece = 4096;
    if (!args.number("piece", 4096, piece) || piece == 0) {
        std::fprintf(stderr, "parse: --piece must be a positive number\n");
        return 2;
    }
    const std::string input = readStandardInput();
    ParseRecorder handler;
    http::CHttpParser parser(&handler);
    std::size_t left = 0;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        const std::size_t n = std::min<std::size_t>(piece, input.size() - at);
        const char* end = parser.feed(input.data() + at, n);
        left = static_cast<std::size_t>(input.data() + at + n - end);
        // One response: what follows a complete one is left over, whatever the piece size.
        if (parser.state() == 5) {
            left = static_cast<std::size_t>(input.data() + input.size() - end);
            break;
        }
    }
    printLine("body=" + handler.body());
    printLine("state=" + std::to_string(parser.state()) + " left=" + std::to_string(left));
    return 0;
}

int runEncode(const Args& args)
{
    if (args.positional.empty()) {
        std::fprintf(stderr, "encode: a content type (possibly empty) is needed\n");
        return 2;
    }
    plinth::CRefObj<http::parameters> params(new http::parameters);
    for (std::size_t i = 1; i < args.positional.size(); ++i) {
        std::string name, value;
        if (!splitPair(args.positional[i], '=', name, value)) {
            std::fprintf(stderr, "encode: %s is not name=value\n", args.positional[i].c_str());
            return 2;
        }
        params->add(name, value);
    }
    const std::string text = params->encode(args.positional[0].c_str());
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
}

int runUrlParts(const Args& args)
{
    if (args.positional.size() != 1) {
        std::fprintf(stderr, "urlparts: one URL is needed\n");
        return 2;
    }
    static const char* const kNames[] = {"scheme", "user", "password", "host", "port", "path", "query", "fragment"};
    const http::url_parts parts(args.positional[0]);
    for (int i = 0; i < 8; ++i)
        printLine(std::string(kNames[i]) + "=" + parts.part(i));
    printLine("key=" + http::origin_key(args.positional[0]));
    return 0;
}

int runCall(const Args& args)
{
    if (args.positional.size() < 2 || methodCode(args.positional[0]) < 0) {
        std::fprintf(stderr, "call: a method (GET, POST, PUT, DELETE, PATCH) and a URL are needed\n");
        return 2;
    }
    uint64_t timeout = 30000;
    uint64_t repeat = 1;
    uint64_t speed = 0;
    if (!args.number("timeout", 30000, timeout) || !args.number("repeat", 1, repeat) || repeat == 0 ||
        !args.number("speed", 0, speed) || speed > 0xFFFFFFFFu) {
        std::fprintf(stderr, "call: --timeout, --repeat and --speed take numbers\n");
        return 2;
    }
    if (!http::start_callmgr()) {
        std::fprintf(stderr, "call: the call manager did not start\n");
        return 1;
    }
    plinth::CRefObj<EndReceiver> receiver(new EndReceiver);
    int result = 0;
    for (uint64_t round = 0; round < repeat; ++round) {
        plinth::CRefObj<CliCall> call(new CliCall(args.positional[1]));
        call->set_method(methodCode(args.positional[0]));
        call->async = !args.has("sync");
        call->fresh_connection = args.has("fresh");
        call->timeout = timeout;
        call->speed_limit = static_cast<uint32_t>(speed);
        for (std::size_t i = 2; i < args.positional.size(); ++i) {
            std::string name, value;
            if (!splitPair(args.positional[i], '=', name, value)) {
                std::fprintf(stderr, "call: %s is not name=value\n", args.positional[i].c_str());
                return 2;
            }
            call->add_parameter(name, value);
        }
        for (const auto& [option, value] : args.all) {
            std::string first, second;
            if (option == "header" && splitPair(value, ':', first, second))
                call->headers[first] = second;
            else if (option == "file" && splitPair(value, ':', first, second))
                call->params->add_file(first, second);
        }
        receiver->reset();
        http::call3(call.get(), call->async ? receiver.get() : nullptr);
        if (call->async && !receiver->wait(timeout + 5000)) {
            printLine("error=none call did not end");
            result = 1;
            break;
        }
        printLine("error=" + std::to_string(call->error_code(nullptr)) + " " + call->error_text(nullptr) +
                  " status=" + std::to_string(call->status()) + " user_value=" + std::to_string(call->user_value(nullptr)));
        printLine(call->content());
    }
    http::stop_callmgr();
    return result;
}

} // namespace nettool
