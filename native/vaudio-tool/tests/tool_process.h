/*
 * Gives each test its own temporary folder and launches programs with stdout and stderr redirected
 * to files in it. SetUp puts the folder's paths in the environment, so it has to run before start,
 * which hands that environment to the child. start records each child in a shared list; finish
 * reaps one, clears its recorded pid and reads back its files. TearDown kills and reaps whatever
 * is still recorded as running, then deletes the folder.
 */
#pragma once
// Runs vaudio-tool and the driver host as child processes in a fresh runtime folder.

#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vaudio::test {

class ToolProcessTest : public ::testing::Test {
 protected:
    // out and err are file paths here, while in Result they hold the text read from those files. A
    // test holds its own copy, so finish clears the pid only in the recorded one.
    struct Child {
        pid_t pid = -1;
        std::string out, err;
    };
    // code is the exit status, or -1 when a signal ended the child.
    struct Result {
        int code;
        std::string out, err;
    };

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vaudio-tool-test-XXXXXX";
        dir = mkdtemp(pattern);
        runtime = dir + "/rt";
        ::mkdir(runtime.c_str(), 0700);
        setenv("VN_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("VN_KS_CALL_LOG", (dir + "/calls.jsonl").c_str(), 1);
    }
    void TearDown() override
    {
        // Finished children have pid -1 and must be skipped, since kill(-1) would signal every
        // process this user may signal.
        for (Child& child : children)
            if (child.pid > 0) {
                ::kill(child.pid, SIGKILL);
                ::waitpid(child.pid, nullptr, 0);
            }
        std::system(("rm -rf '" + dir + "'").c_str());
    }

    Child start(const std::string& program, const std::vector<std::string>& args)
    {
        // Counts on across the tests of one process, so a test's first files need not be out1 and
        // err1.
        static int serial = 0;
        Child child;
        child.out = dir + "/out" + std::to_string(++serial);
        child.err = dir + "/err" + std::to_string(serial);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, child.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, child.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv;
        // The pointers borrow from program and args, which outlive the spawn call; the list must
        // end in a null.
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        children.push_back(child);
        return child;
    }
    // Call it once per child, as waitpid reaps the process.
    Result finish(const Child& child, int seconds = 10)
    {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // With WNOHANG, 0 means the child is still running.
        while (::waitpid(child.pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(child.pid, SIGKILL);
                ::waitpid(child.pid, &status, 0);
                // Marks the test failed but goes on, so the output so far is still returned, with
                // code -1 after the SIGKILL.
                ADD_FAILURE() << "child did not end in time";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (Child& c : children)
            if (c.pid == child.pid)
                c.pid = -1;
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(child.out), readText(child.err)};
    }
    Result tool(const std::vector<std::string>& args) { return finish(start(VAUDIO_TOOL_PATH, args)); }
    // The driver host, once it serves the control device.
    Child host(const std::vector<std::string>& args)
    {
        Child child = start(VN_VAUDIO_STANDIN_PATH, args);
        // Looks up to 500 times, 10 ms apart, so for about 5 seconds. A host that never reports
        // ready fails the test but is still returned.
        for (int i = 0; i < 500 && readText(child.out).find("ready") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_NE(readText(child.out).find("ready"), std::string::npos) << readText(child.err);
        return child;
    }
    Result stop(const Child& child, int signal = SIGTERM)
    {
        ::kill(child.pid, signal);
        return finish(child);
    }
    // Waits until `path` holds `needle`.
    static bool waitFor(const std::string& path, const std::string& needle, int ms = 5000)
    {
        // 5000 ms gives 500 looks; below 10 ms there is no look at all and the result is false. A
        // file that does not exist yet reads as empty text.
        for (int i = 0; i < ms / 10; ++i) {
            if (readText(path).find(needle) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::string dir, runtime;
    std::vector<Child> children;
};

} // namespace vaudio::test
