// A test program whose tests are built into its folder's shared test program: it starts that
// program on its own tests, with the arguments it was given, so that ctest, scripts and tests that
// run it by path see the same program as before. One object serves every such program: its own
// name is the unit, and the file beside it named like it plus ".bundle" holds the shared program.
//
// With VN_TEST_FORK=1 (ctest's environment for the short tests) the test runs in a process forked
// from a resident copy of the shared program (test_fork_server.cpp), which the first such test of
// the program starts; the test still gets its own fresh process, and this one waits for it, passes
// on the signals it gets and ends as it ended. Whatever fails before the test has started falls
// back to starting the program as above.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_fork_protocol.h"

extern char** environ;

namespace {

namespace proto = vn::test::fork_protocol;

int server = -1;

void passOn(int number) {
    const int saved = errno;
    const int32_t value = number;
    if (server >= 0) proto::writeAll(server, &value, sizeof value);
    errno = saved;
}

uint64_t mix(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
    return hash;
}

// One resident copy per program file and environment: what runs before main (static
// initialisers) then sees what an exec'd test would.
bool socketPathFor(const char* program, char (&path)[sizeof(sockaddr_un::sun_path)], char (&lock)[PATH_MAX]) {
    struct stat file{};
    if (stat(program, &file) != 0) return false;
    uint64_t hash = 1469598103934665603ULL;
    hash = mix(hash, program, strlen(program) + 1);
    hash = mix(hash, &file.st_dev, sizeof file.st_dev);
    hash = mix(hash, &file.st_ino, sizeof file.st_ino);
    hash = mix(hash, &file.st_size, sizeof file.st_size);
    hash = mix(hash, &file.st_mtim, sizeof file.st_mtim);
    const uid_t uid = getuid();
    hash = mix(hash, &uid, sizeof uid);
    for (char** entry = environ; *entry != nullptr; ++entry) hash = mix(hash, *entry, strlen(*entry) + 1);

    char folder[48];
    snprintf(folder, sizeof folder, "/tmp/vn-test-forks-%u", static_cast<unsigned>(uid));
    if (mkdir(folder, 0700) != 0 && errno != EEXIST) return false;
    struct stat made{};
    // Another user's folder, or one others may write to, could hand this test to a stranger.
    if (lstat(folder, &made) != 0 || !S_ISDIR(made.st_mode) || made.st_uid != uid || (made.st_mode & 077) != 0) {
        return false;
    }
    const int length = snprintf(path, sizeof path, "%s/%016llx.sock", folder, static_cast<unsigned long long>(hash));
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return false;
    snprintf(lock, sizeof lock, "%s/%016llx.lock", folder, static_cast<unsigned long long>(hash));
    return true;
}

int connectTo(const char* path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    strcpy(address.sun_path, path);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Started apart from this process's tree and streams, so that ctest waits only for this test.
bool startServer(const char* program, const char* path) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return false;
    const pid_t middle = fork();
    if (middle < 0) {
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (middle == 0) {
        setsid();
        if (fork() != 0) _exit(0);
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(1);
        // dup2 onto itself would keep the close-on-exec flag.
        if (ready[1] == 3 ? fcntl(3, F_SETFD, 0) != 0 : dup2(ready[1], 3) < 0) _exit(1);
        closefrom(4);
        char serve[sizeof(sockaddr_un::sun_path) + 32];
        snprintf(serve, sizeof serve, "--vn_test_fork_serve=%s", path);
        char readyFd[] = "--vn_test_fork_ready=3";
        char* args[] = {const_cast<char*>(program), serve, readyFd, nullptr};
        execv(program, args);
        _exit(1);
    }
    close(ready[1]);
    int status = 0;
    waitpid(middle, &status, 0);
    pollfd answer{ready[0], POLLIN, 0};
    char byte = 0;
    const bool started = poll(&answer, 1, 30000) == 1 && read(ready[0], &byte, 1) == 1 && byte == 'y';
    close(ready[0]);
    return started;
}

int serverFor(const char* program) {
    char path[sizeof(sockaddr_un::sun_path)];
    char lockPath[PATH_MAX];
    if (!socketPathFor(program, path, lockPath)) return -1;
    int fd = connectTo(path);
    if (fd >= 0) return fd;
    const int lock = open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return -1;
    if (flock(lock, LOCK_EX) == 0) {
        fd = connectTo(path);
        if (fd < 0) {
            // Left by a copy that ended without removing it.
            unlink(path);
            if (startServer(program, path)) fd = connectTo(path);
        }
    }
    close(lock);
    return fd;
}

// Runs the test in a process of the resident copy; -1 when it could not be started there.
int runForked(char** args) {
    const int fd = serverFor(args[0]);
    if (fd < 0) return -1;
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof folder) == nullptr) {
        close(fd);
        return -1;
    }
    proto::Request request{};
    request.magic = proto::kMagic;
    const mode_t mask = umask(0);
    umask(mask);
    request.umask = mask;
    size_t bytes = strlen(folder) + 1;
    for (char** arg = args; *arg != nullptr; ++arg, ++request.argc) bytes += strlen(*arg) + 1;
    request.bytes = bytes;
    char* strings = static_cast<char*>(malloc(bytes));
    if (strings == nullptr) {
        close(fd);
        return -1;
    }
    char* at = strings;
    const auto put = [&at](const char* text) {
        const size_t size = strlen(text) + 1;
        memcpy(at, text, size);
        at += size;
    };
    put(folder);
    for (char** arg = args; *arg != nullptr; ++arg) put(*arg);
    const int streams[3] = {0, 1, 2};
    const bool sent = proto::sendHeader(fd, request, streams) && proto::writeAll(fd, strings, bytes);
    free(strings);
    proto::Reply reply{};
    if (!sent || !proto::readAll(fd, &reply, sizeof reply) ||
        reply.kind != static_cast<uint32_t>(proto::ReplyKind::started)) {
        close(fd);
        return -1;
    }

    server = fd;
    struct sigaction action{};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    static const int kPassed[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};
    for (const int number : kPassed) sigaction(number, &action, nullptr);
    if (!proto::readAll(fd, &reply, sizeof reply) || reply.kind != static_cast<uint32_t>(proto::ReplyKind::ended)) {
        fprintf(stderr, "%s: the resident test program ended before the test did\n", args[0]);
        return 125;
    }
    const int status = reply.value;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
        // Ends the same way, so that ctest names the crash as it would have.
        const int number = WTERMSIG(status);
        signal(number, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, number);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(number);
        return 128 + number;
    }
    return 125;
}

}  // namespace

int main(int argc, char** argv) {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 8);
    if (length <= 0) {
        fprintf(stderr, "%s: cannot find its own path: %s\n", argv[0], strerror(errno));
        return 127;
    }
    self[length] = '\0';
    char sidecar[PATH_MAX + 8];
    snprintf(sidecar, sizeof sidecar, "%s.bundle", self);
    FILE* file = fopen(sidecar, "r");
    char program[PATH_MAX] = "";
    if (file == nullptr || fgets(program, sizeof program, file) == nullptr) {
        fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], sidecar, strerror(errno));
        if (file != nullptr) fclose(file);
        return 127;
    }
    fclose(file);
    program[strcspn(program, "\r\n")] = '\0';
    const char* name = strrchr(self, '/');
    name = name == nullptr ? self : name + 1;
    char unit[PATH_MAX + 32];
    snprintf(unit, sizeof unit, "--vn_test_unit=%s", name);

    char** args = static_cast<char**>(calloc(static_cast<size_t>(argc) + 2, sizeof(char*)));
    if (args == nullptr) return 127;
    args[0] = program;
    args[1] = unit;
    for (int i = 1; i < argc; ++i) args[i + 1] = argv[i];
    const char* fork = getenv("VN_TEST_FORK");
    if (fork != nullptr && strcmp(fork, "1") == 0) {
        const int status = runForked(args);
        if (status >= 0) return status;
    }
    execv(program, args);
    fprintf(stderr, "%s: cannot start %s: %s\n", argv[0], program, strerror(errno));
    return 127;
}
