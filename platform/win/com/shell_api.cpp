#include "shell_api.h"

#include "call_log.h"
#include "runtime_folder.h"

#include <json/reader.h>

#include <signal.h>
#include <fcntl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vn::w32 {

HANDLE CreateEventW(const void*, BOOL, BOOL, LPCWSTR);

namespace {

Json::Value readControl() {
  Json::Value root;
  const std::string dir = RuntimeFolder();
  if (dir.empty()) return root;
  std::ifstream in(dir + "/win-standin.json");
  if (!in) return root;
  Json::CharReaderBuilder builder;
  std::string errors;
  if (!Json::parseFromStream(builder, in, &root, &errors)) root = Json::Value();
  return root;
}

std::vector<std::string> splitCommandLine(const std::string& text) {
  std::vector<std::string> parts;
  std::string current;
  bool quoted = false;
  bool any = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) parts.push_back(current);
      current.clear();
      any = false;
    } else {
      current.push_back(c);
      any = true;
    }
  }
  if (any) parts.push_back(current);
  return parts;
}

// A started program: its pid; the exit code once reaped.
struct ProcessRecord {
  pid_t pid = -1;
  HANDLE done = nullptr;
  int exitCode = -1;
};
std::mutex processMutex;
// Kept for the life of the process: the waiting thread and GetExitCodeProcess may use a record
// after its handle was closed.
std::vector<std::unique_ptr<ProcessRecord>> processes;

}  // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  if (info == nullptr || info->lpFile == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string verb = info->lpVerb == nullptr ? std::string() : WideToUtf8(info->lpVerb);
  const std::string file = NativePath(info->lpFile);
  const std::string params = info->lpParameters == nullptr ? std::string() : WideToUtf8(info->lpParameters);
  Json::Value args(Json::arrayValue);
  args.append(verb);
  args.append(file);
  args.append(params);
  if (verb == "runas" && readControl().get("elevation", "accept").asString() == "decline") {
    WriteCallLog("shell-calls.jsonl", "ShellExecuteExW", args, static_cast<Json::UInt>(ERROR_CANCELLED));
    SetLastError(ERROR_CANCELLED);
    return FALSE;
  }
  if (::access(file.c_str(), X_OK) != 0) {
    WriteCallLog("shell-calls.jsonl", "ShellExecuteExW", args, static_cast<Json::UInt>(ERROR_FILE_NOT_FOUND));
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::vector<std::string> argv{file};
  for (std::string& part : splitCommandLine(params)) argv.push_back(std::move(part));
  std::vector<char*> raw;
  for (std::string& part : argv) raw.push_back(part.data());
  raw.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execv(file.c_str(), raw.data());
    ::_exit(127);
  }
  if (pid < 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  WriteCallLog("shell-calls.jsonl", "ShellExecuteExW", args, 0);
  auto owned = std::make_unique<ProcessRecord>();
  ProcessRecord* record = owned.get();
  record->pid = pid;
  record->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  {
    std::lock_guard lock(processMutex);
    processes.push_back(std::move(owned));
  }
  std::thread([record] {
    int status = 0;
    while (::waitpid(record->pid, &status, 0) < 0 && errno == EINTR) {
    }
    {
      std::lock_guard lock(processMutex);
      record->exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    SetEvent(record->done);
  }).detach();
  // The process handle is the completion event; CloseHandle on it is the caller's.
  info->hProcess = (info->fMask & SEE_MASK_NOCLOSEPROCESS) != 0 ? record->done : nullptr;
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  std::lock_guard lock(processMutex);
  for (const auto& record : processes) {
    if (record->done == process && exitCode != nullptr) {
      *exitCode = record->exitCode < 0 ? 259 : static_cast<DWORD>(record->exitCode);  // 259: still active
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

void GetNativeSystemInfo(SYSTEM_INFO* info) {
  if (info == nullptr) return;
  *info = {};
  info->dwPageSize = static_cast<DWORD>(::sysconf(_SC_PAGESIZE));
  info->dwNumberOfProcessors = static_cast<DWORD>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
  const Json::Value control = readControl();
  if (control.isMember("arch") && control["arch"].isUInt()) {
    info->wProcessorArchitecture = static_cast<WORD>(control["arch"].asUInt());
    return;
  }
  utsname name{};
  ::uname(&name);
  const std::string machine = name.machine;
  info->wProcessorArchitecture = machine == "x86_64"    ? PROCESSOR_ARCHITECTURE_AMD64
                                 : machine == "aarch64" ? PROCESSOR_ARCHITECTURE_ARM64
                                                        : PROCESSOR_ARCHITECTURE_INTEL;
}

namespace {
std::mutex ctrlMutex;
std::vector<PHANDLER_ROUTINE> ctrlHandlers;
bool ctrlThreadStarted = false;
int ctrlPipe[2] = {-1, -1};

// Signals may land on any thread: the handler only passes the number on to the control thread.
void onCtrlSignal(int signal) {
  const auto byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(ctrlPipe[1], &byte, 1);
}

void runCtrlThread() {
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = ::read(ctrlPipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return;
    const int signal = byte;
    const DWORD type = signal == SIGINT ? CTRL_C_EVENT : signal == SIGTERM ? CTRL_BREAK_EVENT : CTRL_CLOSE_EVENT;
    std::vector<PHANDLER_ROUTINE> handlers;
    {
      std::lock_guard lock(ctrlMutex);
      handlers = ctrlHandlers;
    }
    bool handled = false;
    for (auto it = handlers.rbegin(); it != handlers.rend() && !handled; ++it) handled = (*it)(type) != FALSE;
    if (!handled) ::_exit(128 + signal);
  }
}
}  // namespace

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
  if (handler == nullptr) return FALSE;
  std::lock_guard lock(ctrlMutex);
  if (add == FALSE) {
    const auto it = std::find(ctrlHandlers.begin(), ctrlHandlers.end(), handler);
    if (it == ctrlHandlers.end()) return FALSE;
    ctrlHandlers.erase(it);
    return TRUE;
  }
  if (!ctrlThreadStarted) {
    if (::pipe2(ctrlPipe, O_CLOEXEC) != 0) return FALSE;
    struct sigaction action {};
    action.sa_handler = onCtrlSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
    std::thread(runCtrlThread).detach();
    ctrlThreadStarted = true;
  }
  ctrlHandlers.push_back(handler);
  return TRUE;
}

}  // namespace vn::w32
