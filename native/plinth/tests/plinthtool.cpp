// Command-line driver over the base library, for checks from outside.
//   ip <family> <text>   sockaddr <text>   urlenc <text>   trim <text>
//   wide <hex bytes>     size <path>       thread [name]

#include "plinth/event.h"
#include "plinth/file_stream.h"
#include "plinth/ip_address.h"
#include "plinth/module_log.h"
#include "plinth/socket_address.h"
#include "plinth/text.h"
#include "plinth/thread/base_thread.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Returns 2 so that a caller can tell a wrong command line from a failed operation, which returns
// 1.
int usage()
{
    std::fprintf(stderr,
                 "usage: plinthtool ip <family> <text> | sockaddr <text> | urlenc <text> | trim <text>\n"
                 "                  | wide <hex bytes> | size <path> | thread [name]\n");
    return 2;
}

int runIp(const char* family, const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(family, &end, 10);
    // The whole argument has to be a number. An empty one needs its own check, because strtol then
    // leaves end on the terminator and would look fully consumed.
    if (!*family || *end)
        return usage();
    uint8_t bytes[16] = {};
    const int rc = plinth::ip_from_string(static_cast<int32_t>(value), text, bytes);
    if (rc != 1) {
        std::printf("%d\n", rc);
        return 0;
    }
    char buffer[65];
    const char* formatted = plinth::ip_to_string(static_cast<int32_t>(value), bytes, buffer, sizeof buffer);
    std::printf("1 %s\n", formatted ? formatted : "");
    return 0;
}

int runSockaddr(const char* text)
{
    plinth::CSocketAddress address;
    if (!address.FromString(text)) {
        // As in runIp, text that cannot be parsed is reported on standard output with exit status
        // 0.
        std::printf("fail\n");
        return 0;
    }
    std::printf("ok host=%s literal=%d port=%u text=%s\n", address.hostname().c_str(), address.literal() ? 1 : 0,
                static_cast<unsigned>(address.GetPort()), address.ToString().c_str());
    return 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // No digit has this value, so callers can test for a bad character with a simple sign check.
    return -1;
}

int runWide(const char* hex)
{
    const std::size_t length = std::strlen(hex);
    // Two digits make one byte. The check also keeps hex[i + 1] in the loop below inside the text.
    if (length % 2 != 0)
        return usage();
    std::string bytes;
    for (std::size_t i = 0; i < length; i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return usage();
        // For "f0" this is 15 * 16 + 0 = 240. The bytes are gathered first and converted together,
        // since one character may span several of them: "f09f9880" becomes the pair d83d de00.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    const std::u16string wide = plinth::to_wide_text(bytes);
    std::string line;
    for (char16_t unit : wide) {
        // The longest piece is a space, four digits and the terminator, 6 characters in all.
        char text[8];
        std::snprintf(text, sizeof text, "%s%04x", line.empty() ? "" : " ", static_cast<unsigned>(unit));
        line += text;
    }
    std::printf("%s\n", line.c_str());
    return 0;
}

int runSize(const char* path)
{
    plinth::FileStream stream;
    int error = 0;
    if (!stream.Open(path, "rb", &error)) {
        std::printf("error %d\n", error);
        return 1;
    }
    uint64_t size = 0;
    if (!stream.GetSize(&size)) {
        std::printf("error\n");
        return 1;
    }
    // uint64_t is not the same type on every platform, so the cast makes the argument match %llu.
    std::printf("%llu\n", static_cast<unsigned long long>(size));
    return 0;
}

// Log lines go to standard error, which leaves standard output to the result lines that callers
// compare.
void stderrSink(uint32_t level, const char* text)
{
    std::fprintf(stderr, "%u %s\n", level, text);
}

// One pass: reports the kernel's name of the running thread, then ends.
class ProbeThread final : public plinth::CBaseThread {
public:
    ProbeThread() : ended_(plinth::event_create(true, false)) {}
    ~ProbeThread() override
    {
        // Stop comes before event_close because OnThreadExit signals ended_. It also has to be
        // called here and not left to the base destructor, by which time the overrides and ended_
        // are gone.
        Stop();
        plinth::event_close(ended_);
    }
    // The loop ends by itself after one pass; a stop asked for earlier would skip it.
    void waitForEnd() { plinth::event_wait(ended_, plinth::kInfinite); }

protected:
    // The event is manual reset, so the signal stays even if the thread ends before waitForEnd is
    // called.
    void OnThreadExit() override { plinth::event_set(ended_); }
    bool Run() override
    {
        char path[64];
        // Linux shows each thread's name in this file, followed by a newline. Reading it back
        // proves what the kernel holds and not what the object remembers.
        std::snprintf(path, sizeof path, "/proc/self/task/%u/comm", threadId());
        char comm[32] = {};
        if (FILE* file = std::fopen(path, "r")) {
            if (!std::fgets(comm, sizeof comm, file))
                comm[0] = '\0';
            std::fclose(file);
        }
        comm[std::strcspn(comm, "\n")] = '\0';
        std::printf("tid=%u comm=%s\n", threadId(), comm);
        return false;
    }

private:
    plinth::event_handle ended_;
};

int runThread(const char* name)
{
    // The sink is in place before the thread starts, so the line logged when the name is set
    // reaches standard error.
    plinth::set_log_sink(&stderrSink);
    ProbeThread thread;
    if (name)
        thread.SetName(name);
    if (!thread.Start()) {
        std::printf("start failed\n");
        return 1;
    }
    // Waiting first lets the single pass happen. Stop afterwards only has to finish a thread whose
    // loop is already over.
    thread.waitForEnd();
    const bool stopped = thread.Stop();
    std::printf("stopped=%d\n", stopped ? 1 : 0);
    plinth::set_log_sink(nullptr);
    return stopped ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "");
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    if (command == "ip" && argc == 4)
        return runIp(argv[2], argv[3]);
    if (command == "sockaddr" && argc == 3)
        return runSockaddr(argv[2]);
    if (command == "urlenc" && argc == 3) {
        std::printf("%s\n", plinth::url_encode(argv[2]).c_str());
        return 0;
    }
    if (command == "trim" && argc == 3) {
        std::printf("%s\n", plinth::string_trim(argv[2]).c_str());
        return 0;
    }
    if (command == "wide" && argc == 3)
        return runWide(argv[2]);
    if (command == "size" && argc == 3)
        return runSize(argv[2]);
    // A null name means that SetName is not called, and the thread then runs under a default name.
    if (command == "thread" && (argc == 2 || argc == 3))
        return runThread(argc == 3 ? argv[2] : nullptr);
    // Unknown commands and known ones with the wrong number of arguments both end up here.
    return usage();
}
