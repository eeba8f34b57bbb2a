#pragma once
// Runs the camera programs as separate processes in a fresh runtime folder and reads what they print.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vcamtool {

struct ProcessResult {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vcam-tool-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    _dir = pattern;
    ::setenv("VN_RUNTIME_DIR", _dir.c_str(), 1);
  }
  void TearDown() override { std::system(("rm -rf '" + _dir + "'").c_str()); }

  // Runs program with arguments; waits for it to end.
  ProcessResult run(const std::string& program, const std::vector<std::string>& args) {
    const pid_t pid = start(program, args);
    ProcessResult result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readFile(_dir + "/out.txt");
    result.err = readFile(_dir + "/err.txt");
    return result;
  }
  ProcessResult tool(const std::vector<std::string>& args) { return run(VCAM_TOOL_PATH, args); }
  void ctl(const std::vector<std::string>& args) { ASSERT_EQ(run(VN_COM_CTL_PATH, args).code, 0); }

  pid_t start(const std::string& program, const std::vector<std::string>& args, const std::string& tag = "") {
    const std::string out = _dir + "/out" + tag + ".txt";
    const std::string err = _dir + "/err" + tag + ".txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) ::_exit(126);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }
  static std::string toolDir() {
    const std::string path = VCAM_TOOL_PATH;
    return path.substr(0, path.rfind('/'));
  }
  const std::string& dir() const { return _dir; }

 private:
  std::string _dir;
};

}  // namespace vcamtool
