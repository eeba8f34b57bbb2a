// vn-registry-standin: holds registry keys and values in memory and answers
// the registry calls of the native files on a socket in the runtime folder.
// Every call is logged as one JSON line in "registry-calls.jsonl" there.

#include "registry_store.h"
#include "registry_wire.h"
#include "standin_secrets.h"

#include <json/json.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::string compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

void logCall(const std::string& path, const Json::Value& entry)
{
    const std::string line = compact(vn::standin_secrets::mask(entry));
    vn::standin_secrets::reportLeaks(path, line);
    std::ofstream out(path, std::ios::app);
    out << line << "\n";
    ::chmod(path.c_str(), 0600);
}

std::string readLine(int fd)
{
    std::string line;
    char c = 0;
    while (line.size() < 65536 && ::recv(fd, &c, 1, 0) == 1 && c != '\n')
        line.push_back(c);
    return line;
}

int usage(int code)
{
    std::fprintf(code ? stderr : stdout,
                 "usage: vn-registry-standin [--help]\n"
                 "Serves the registry on $VN_RUNTIME_DIR/registry.sock (else $XDG_RUNTIME_DIR/vornic)\n"
                 "and logs every call to registry-calls.jsonl beside it. Send it lines with vn-registry-ctl.\n");
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        return usage(std::strcmp(argv[1], "--help") == 0 ? 0 : 2);
    const std::string dir = vn::winreg::runtime_dir();
    if (dir.empty()) {
        std::fprintf(stderr, "vn-registry-standin: no runtime folder (set VN_RUNTIME_DIR)\n");
        return 1;
    }
    ::mkdir(dir.c_str(), 0700);
    ::chmod(dir.c_str(), 0700);
    const std::string path = vn::winreg::socket_path();
    const std::string logPath = dir + "/registry-calls.jsonl";
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path)
        return 1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ::unlink(path.c_str());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const mode_t previous = ::umask(0177);
    const bool bound = listener >= 0 && ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(previous);
    if (!bound || ::listen(listener, 16) != 0) {
        std::fprintf(stderr, "vn-registry-standin: cannot serve %s\n", path.c_str());
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::fprintf(stdout, "ready %s\n", path.c_str());
    std::fflush(stdout);

    vn::winreg::RegistryStore store;
    Json::CharReaderBuilder readerBuilder;
    std::unique_ptr<Json::CharReader> reader(readerBuilder.newCharReader());
    bool running = true;
    while (running) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const std::string line = readLine(fd);
        Json::Value request;
        std::string errors;
        Json::Value answer;
        if (!reader->parse(line.data(), line.data() + line.size(), &request, &errors) || !request.isObject()) {
            answer["error"] = "bad request";
        } else {
            Json::Value logEntry;
            answer = store.handle(request, logEntry, running);
            if (!logEntry.isNull())
                logCall(logPath, logEntry);
        }
        const std::string out = compact(answer) + "\n";
        [[maybe_unused]] const ssize_t sent = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        ::close(fd);
    }
    ::close(listener);
    ::unlink(path.c_str());
    return 0;
}
