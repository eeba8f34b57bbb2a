// vn-vaudio-ctl: sends one command to the driver host's control socket and prints the answer.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs("usage: vn-vaudio-ctl <status|stop>\n"
                   "Talks to vn-vaudio-standin through vn-vaudio-standin.ctl in $VN_RUNTIME_DIR.\n"
                   "status: open clients, the bytes played and recorded, and the trace events\n"
                   "(glitches, write positions) the streams wrote; stop: end the host.\n",
                   argc == 2 ? stdout : stderr);
        return argc == 2 ? 0 : 2;
    }
    const char* dir = std::getenv("VN_RUNTIME_DIR");
    std::string base = dir && *dir ? dir : "";
    if (base.empty())
        if (const char* x = std::getenv("XDG_RUNTIME_DIR"))
            base = std::string(x) + "/vornic";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/vn-vaudio-standin.ctl", base.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fputs("vn-vaudio-ctl: the driver host is not running\n", stderr);
        return 1;
    }
    const std::string line = std::string(argv[1]) + "\n";
    [[maybe_unused]] auto sent = ::send(fd, line.data(), line.size(), 0);
    char answer[512];
    ssize_t n;
    while ((n = ::recv(fd, answer, sizeof answer, 0)) > 0)
        std::fwrite(answer, 1, static_cast<size_t>(n), stdout);
    ::close(fd);
    return 0;
}
