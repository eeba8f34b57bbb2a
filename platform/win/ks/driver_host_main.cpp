// vn-vaudio-standin: the driver host of the virtual audio driver.
#include "driver_host.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr const char* kUsage =
    "usage: vn-vaudio-standin [--driver <libvaudio-driver.so>] [--play <in.wav>] [--record <out.wav>]\n"
    "Loads the driver, starts its device and serves \\\\.\\VaudioDriverIpc as the socket\n"
    "VaudioDriverIpc in $VN_RUNTIME_DIR. --play loops a WAV file's PCM into the speaker,\n"
    "--record writes the microphone to a WAV file. Control socket: vn-vaudio-standin.ctl\n"
    "(commands: status, stop; see vn-vaudio-ctl). Calls are logged to $VN_KS_CALL_LOG.\n"
    "Ends on SIGINT, SIGTERM or stop, after removing the device and unloading the driver.\n";

std::string runtimeDir()
{
    std::string dir;
    if (const char* v = std::getenv("VN_RUNTIME_DIR"); v && *v)
        dir = v;
    else if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x)
        dir = std::string(x) + "/vornic";
    if (!dir.empty())
        ::mkdir(dir.c_str(), 0700);
    return dir;
}

std::string exeDir()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = 0;
    std::string s(path);
    return s.substr(0, s.rfind('/'));
}

void controlLoop(int listenFd, vnks::DriverHost* host)
{
    for (;;) {
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        char line[256] = {};
        const ssize_t n = ::recv(fd, line, sizeof line - 1, 0);
        std::string command(line, n > 0 ? static_cast<size_t>(n) : 0);
        while (!command.empty() && (command.back() == '\n' || command.back() == '\r'))
            command.pop_back();
        std::string answer;
        if (command == "status")
            answer = host->status();
        else if (command == "stop")
            answer = "{\"ok\":true}";
        else
            answer = "{\"error\":\"unknown command\"}";
        answer += "\n";
        [[maybe_unused]] auto sent = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::close(fd);
        if (command == "stop")
            ::kill(::getpid(), SIGTERM);
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string driver = exeDir() + "/libvaudio-driver.so";
    std::string play, record;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if ((arg == "--driver" || arg == "--play" || arg == "--record") && i + 1 < argc) {
            (arg == "--driver" ? driver : arg == "--play" ? play : record) = argv[++i];
            continue;
        }
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string dir = runtimeDir();
    if (dir.empty()) {
        std::fputs("vn-vaudio-standin: no runtime folder (set VN_RUNTIME_DIR)\n", stderr);
        return 1;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    vnks::DriverHost host;
    std::string error;
    if (!host.load(driver, &error) || !host.serve(u"\\DosDevices\\VaudioDriverIpc", dir + "/VaudioDriverIpc", &error) ||
        (!play.empty() && !host.play(play, &error)) || (!record.empty() && !host.record(record, &error))) {
        std::fprintf(stderr, "vn-vaudio-standin: %s\n", error.c_str());
        host.shutdown();
        return 1;
    }
    const std::string controlPath = dir + "/vn-vaudio-standin.ctl";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", controlPath.c_str());
    ::unlink(controlPath.c_str());
    const int controlFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const mode_t old = ::umask(0177);
    if (controlFd < 0 || ::bind(controlFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(controlFd, 4) != 0) {
        ::umask(old);
        std::fprintf(stderr, "vn-vaudio-standin: cannot open the control socket\n");
        host.shutdown();
        return 1;
    }
    ::umask(old);
    std::thread control(controlLoop, controlFd, &host);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);

    int signal = 0;
    sigwait(&signals, &signal);
    ::shutdown(controlFd, SHUT_RDWR);
    ::close(controlFd);
    control.join();
    ::unlink(controlPath.c_str());
    host.shutdown();
    const auto leaks = host.leaks();
    for (const auto& tag : leaks)
        std::fprintf(stderr, "vn-vaudio-standin: pool allocation left at unload: %s\n", tag.c_str());
    return leaks.empty() ? 0 : 3;
}
