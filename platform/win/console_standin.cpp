// vn-console-standin: a console program for the hook. It loads the hook
// library as the core would and plays a script of console calls, from a
// file and then from its control socket (see vn-console-ctl).
#include "win/console_api.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex g_scriptMutex;
void* g_hook = nullptr;
std::string g_hookPath;
bool g_quit = false;

std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : next);
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool fileHas(const std::string& path, const std::string& text)
{
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str().find(text) != std::string::npos;
}

// One script line; false for a line it does not know.
bool play(const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    std::string rest;
    std::getline(in >> std::ws, rest);
    std::istringstream numbers(rest);
    int a = 0, b = 0, c = 0, d = 0;
    numbers >> a >> b >> c >> d;
    if (verb.empty() || verb[0] == '#')
        return true;
    if (verb == "console") {
        VnConsoleReset(static_cast<SHORT>(a), static_cast<SHORT>(b), static_cast<SHORT>(c), static_cast<SHORT>(d));
    } else if (verb == "load") {
        g_hook = dlopen(g_hookPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!g_hook)
            std::fprintf(stderr, "vn-console-standin: %s\n", dlerror());
    } else if (verb == "unload") {
        if (g_hook)
            dlclose(g_hook);
        g_hook = nullptr;
    } else if (verb == "write") {
        const std::string text = unescape(rest);
        DWORD written = 0;
        WriteConsoleA(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else if (verb == "writefile") {
        const std::string text = unescape(rest);
        DWORD written = 0;
        WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else if (verb == "redirect") {
        VnConsoleRedirectStdout(::open(rest.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    } else if (verb == "fill") {
        DWORD written = 0;
        FillConsoleOutputCharacterA(out, '#', static_cast<DWORD>(a), COORD{static_cast<SHORT>(b), static_cast<SHORT>(c)},
                                    &written);
    } else if (verb == "scroll") {
        const SMALL_RECT all{0, 1, 79, 299};
        const CHAR_INFO blank{u' ', 7};
        for (int i = 0; i < std::max(a, 1); ++i)
            ScrollConsoleScreenBufferA(out, &all, nullptr, COORD{0, 0}, &blank);
    } else if (verb == "cursor") {
        SetConsoleCursorPosition(out, COORD{static_cast<SHORT>(a), static_cast<SHORT>(b)});
    } else if (verb == "hide" || verb == "show") {
        const CONSOLE_CURSOR_INFO info{25, verb == "show"};
        SetConsoleCursorInfo(out, &info);
    } else if (verb == "window") {
        const SMALL_RECT window{static_cast<SHORT>(a), static_cast<SHORT>(b), static_cast<SHORT>(c),
                                static_cast<SHORT>(d)};
        SetConsoleWindowInfo(out, TRUE, &window);
    } else if (verb == "sleep") {
        std::this_thread::sleep_for(std::chrono::milliseconds(a));
    } else if (verb == "advance") {
        VnWinAdvanceClock(static_cast<DWORD>(a));
    } else if (verb == "await") {
        // await <file> <text>: waits up to five seconds for the text to show in the file.
        std::istringstream words(rest);
        std::string file;
        words >> file;
        std::string text;
        std::getline(words >> std::ws, text);
        for (int i = 0; i < 500 && !fileHas(file, text); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (verb == "quit") {
        g_quit = true;
    } else {
        return false;
    }
    return true;
}

void controlLoop(int server)
{
    while (true) {
        const int client = ::accept(server, nullptr, nullptr);
        if (client < 0)
            return;
        char buffer[1024] = {};
        const ssize_t n = ::recv(client, buffer, sizeof buffer - 1, 0);
        bool known = false;
        if (n > 0) {
            std::lock_guard guard(g_scriptMutex);
            known = play(std::string(buffer, static_cast<size_t>(n)));
        }
        ::send(client, known ? "ok\n" : "unknown\n", known ? 3 : 8, MSG_NOSIGNAL);
        ::close(client);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string script;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::printf("usage: vn-console-standin --hook <library> [--script <file>]\n"
                        "Plays script lines: console BW BH WW WH | load | unload | write TEXT | writefile TEXT |\n"
                        "redirect FILE | fill N X Y | scroll [N] | cursor X Y | hide | show | window L T R B |\n"
                        "sleep MS | advance MS | await FILE TEXT | quit. After the script it takes lines\n"
                        "from its control socket (vn-console-ctl <pid> LINE) until quit.\n");
            return 0;
        }
        if (arg == "--hook" && i + 1 < argc)
            g_hookPath = argv[++i];
        else if (arg == "--script" && i + 1 < argc)
            script = argv[++i];
    }
    VnConsoleReset(80, 300, 80, 25);
    const std::string control = VnWinRuntimeDir() + "/vn-console-" + std::to_string(getpid()) + ".ctl";
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (control.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, control.c_str(), control.size() + 1);
        if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(server, 4) == 0)
            std::thread(controlLoop, server).detach();
    }
    if (!script.empty()) {
        std::ifstream in(script);
        std::string line;
        while (!g_quit && std::getline(in, line)) {
            std::lock_guard guard(g_scriptMutex);
            if (!play(line))
                std::fprintf(stderr, "vn-console-standin: unknown line: %s\n", line.c_str());
        }
    }
    while (!g_quit && script.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::unlink(control.c_str());
    return 0;
}
