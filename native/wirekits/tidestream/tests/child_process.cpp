/*
 * Starts programs for the tests and collects what they print. runProgram handles one run from
 * start to exit, while ChildProcess keeps a program running, with a thread that gathers its output
 * under a lock. OpensslServer uses a ChildProcess to run a TLS server on a loopback port and
 * returns once the port is listening.
 */
#include "child_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "local_listeners.h"

extern char** environ;

namespace tidestream::test {

namespace {

// The pointers lead into the strings of all, which must stay alive and unchanged until the spawn
// call has returned. The closing null marks the end of the list.
std::vector<char*> argvOf(std::vector<std::string>& all)
{
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// The child itself listens on the port in the kernel's table: a probe connection would use up
// the server's only accept, and another test's server may hold a port probed free.
bool waitListening(pid_t pid, uint16_t port, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (vn::local_listeners::listensOn(pid, port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

// A program that could not be started yields an untouched RunResult. limitMs bounds the reading of
// the output, and a child that still holds an output open by then is killed.
RunResult runProgram(const std::string& path, const std::vector<std::string>& args, int limitMs)
{
    RunResult result;
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec keeps the pipe ends out of the child; the copies dup2 makes on 1 and 2 do not
    // carry the flag.
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return result;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    std::vector<std::string> all{path};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv = argvOf(all);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write ends are closed here too: as long as one stayed open, the read side would
    // never see the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return result;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char chunk[4096];
    while (open > 0 && std::chrono::steady_clock::now() < end) {
        // Waiting in slices of 50 ms lets the loop check the deadline even when the child prints
        // nothing. Polling both pipes together keeps the child from blocking on a full one while
        // the other is being read.
        if (::poll(fds, 2, 50) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // A hang-up also leads to a read, since bytes may still be waiting; the end is taken
            // only from a read that returns nothing.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n <= 0) {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so the slot can stay in the array.
                fds[i].fd = -1;
                --open;
                continue;
            }
            (i == 0 ? result.out : result.err).append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Must come before waitpid, which would otherwise wait for a child that may never end.
    if (open > 0)
        ::kill(pid, SIGKILL);
    for (auto& fd : fds)
        if (fd.fd >= 0)
            ::close(fd.fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal, including the kill above, is reported as -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ChildProcess::~ChildProcess()
{
    stop();
}

// argvText needs at least the program name, which is searched for in PATH. Call stop before
// starting again: assigning to a std::thread that is still joinable terminates the process.
bool ChildProcess::start(const std::vector<std::string>& argvText)
{
    int inPipe[2];
    int outPipe[2];
    if (::pipe2(inPipe, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        ::close(inPipe[0]);
        ::close(inPipe[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 2);
    std::vector<std::string> all = argvText;
    std::vector<char*> argv = argvOf(all);
    const int spawned = posix_spawnp(&m_pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    if (spawned != 0) {
        m_pid = -1;
        ::close(inPipe[1]);
        ::close(outPipe[0]);
        return false;
    }
    m_in = inPipe[1];
    m_out = outPipe[0];
    // Reads until the child's output ends, so the child does not stall on a full pipe. The lock is
    // taken only for the append, not during the blocking read, so waitForOutput and output can get
    // in.
    m_reader = std::thread([this] {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                break;
            std::lock_guard guard(m_lock);
            m_output.append(chunk, static_cast<std::size_t>(n));
        }
    });
    return true;
}

// Searches everything collected since the object was created, so text printed before the call
// matches at once.
bool ChildProcess::waitForOutput(const std::string& text, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        {
            std::lock_guard guard(m_lock);
            if (m_output.find(text) != std::string::npos)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::string ChildProcess::output()
{
    std::lock_guard guard(m_lock);
    return m_output;
}

bool ChildProcess::writeInput(const std::string& text)
{
    if (m_in < 0)
        return false;
    std::size_t done = 0;
    // A pipe may take only part of the text, so the rest is offered again.
    while (done < text.size()) {
        const ssize_t n = ::write(m_in, text.data() + done, text.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void ChildProcess::closeInput()
{
    if (m_in >= 0)
        ::close(m_in);
    m_in = -1;
}

// The order matters: the child must be gone before the join, because the reader ends only when the
// output closes, and m_out is closed after the join because the reader still uses it. The child
// gets about one second (200 checks, 5 ms apart) to obey SIGTERM before SIGKILL. Every step checks
// its own state, so a second call does nothing.
void ChildProcess::stop()
{
    closeInput();
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    if (m_reader.joinable())
        m_reader.join();
    if (m_out >= 0)
        ::close(m_out);
    m_out = -1;
}

// Binding to port 0 makes the kernel choose a port, and getsockname reads it back. It is free only
// at that moment, as the socket is closed before returning; 0 means failure.
uint16_t freeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

bool OpensslServer::start(const std::string& certificate, const std::string& key, bool endOnInputEnd)
{
    // Another process can take the port before the server binds it, so a server not listening
    // within 5 seconds is stopped and a new port tried. A failed spawn is not retried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeLoopbackPort();
        std::vector<std::string> argv{VN_OPENSSL_EXE, "s_server", "-accept", "127.0.0.1:" + std::to_string(m_port),
                                      "-cert", certificate, "-key", key, "-naccept", "1", "-quiet"};
        if (!endOnInputEnd)
            argv.push_back("-ign_eof");
        if (!m_process.start(argv))
            return false;
        if (waitListening(m_process.pid(), m_port, 5000))
            return true;
        m_process.stop();
    }
    return false;
}

std::string pkiFile(const std::string& name)
{
    return std::string(VN_TEST_PKI_DIR) + "/" + name;
}

} // namespace tidestream::test
