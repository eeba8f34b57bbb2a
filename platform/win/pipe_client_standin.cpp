// vn-pipe-client-standin: a peer process for pipe tests. Connects to a
// named pipe, writes its argument text, then reads until the server closes.
#include "win/win_api.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: vn-pipe-client-standin <\\\\.\\pipe\\name> [text]\n"
                    "Connects, writes the text, and waits until the server closes the pipe.\n"
                    "Exit code 0 after a connection, 2 when no server serves the name.\n");
        return argc < 2 ? 1 : 0;
    }
    HANDLE pipe = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "connect failed, err=%u\n", GetLastError());
        return 2;
    }
    if (argc > 2) {
        DWORD written = 0;
        WriteFile(pipe, argv[2], static_cast<DWORD>(std::strlen(argv[2])), &written, nullptr);
    }
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    }
    CloseHandle(pipe);
    return 0;
}
