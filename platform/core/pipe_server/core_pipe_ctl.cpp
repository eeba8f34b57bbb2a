// vn-corepipe-ctl: drives a running vn-corepipe-standin through its control socket.
#include "win/win_api.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: vn-corepipe-ctl <console pid> close|stop\n"
                    "close drops the connected console hook; stop ends the server.\n");
        return argc == 2 ? 0 : 1;
    }
    const std::string path = VnWinRuntimeDir() + "/vn-corepipe-" + argv[1] + ".ctl";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return 1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "vn-corepipe-ctl: no server for %s\n", argv[1]);
        return 2;
    }
    const std::string line = std::string(argv[2]) + "\n";
    ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    char answer[8] = {};
    ::recv(fd, answer, sizeof answer - 1, 0);
    ::close(fd);
    return std::strncmp(answer, "ok", 2) == 0 ? 0 : 3;
}
