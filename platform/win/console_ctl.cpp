// vn-console-ctl: sends one script line to a running vn-console-standin.
#include "win/win_api.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: vn-console-ctl <console pid> <script line>\n"
                    "Plays the line in the console program stand-in (see vn-console-standin --help).\n");
        return argc >= 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 1;
    }
    std::string line;
    for (int i = 2; i < argc; ++i)
        line += std::string(i > 2 ? " " : "") + argv[i];
    const std::string path = VnWinRuntimeDir() + "/vn-console-" + argv[1] + ".ctl";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return 1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "vn-console-ctl: no console program %s\n", argv[1]);
        return 2;
    }
    ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    char answer[16] = {};
    ::recv(fd, answer, sizeof answer - 1, 0);
    ::close(fd);
    std::fputs(answer, stdout);
    return std::strncmp(answer, "ok", 2) == 0 ? 0 : 3;
}
