#pragma once
// Child programs for the tests: one-shot runs with their output captured,
// and long-running peers (openssl s_server, the registry stand-in) whose
// standard input the test writes and whose output it waits on.

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tidestream::test {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs to its end (killed after limitMs); standard input is empty.
RunResult runProgram(const std::string& path, const std::vector<std::string>& args, int limitMs = 20000);

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const std::vector<std::string>& argv);
    // Waits until the text shows in the combined output.
    bool waitForOutput(const std::string& text, int timeoutMs);
    std::string output();
    bool writeInput(const std::string& text);
    void closeInput();
    // Ends the child (SIGTERM, then SIGKILL) and reaps it.
    void stop();
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::thread m_reader;
    std::mutex m_lock;
    std::string m_output;
};

// A port on 127.0.0.1 that was free a moment ago.
uint16_t freeLoopbackPort();

// openssl s_server on a free loopback port with the certificate and key;
// the bytes written to it go to the connected client.
class OpensslServer {
public:
    // endOnInputEnd: closing its input makes the server end the TLS session.
    bool start(const std::string& certificate, const std::string& key, bool endOnInputEnd = false);
    uint16_t port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    ChildProcess& process() { return m_process; }

private:
    ChildProcess m_process;
    uint16_t m_port = 0;
};

std::string pkiFile(const std::string& name);

} // namespace tidestream::test
