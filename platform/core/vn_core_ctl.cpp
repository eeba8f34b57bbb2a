// vn-core-ctl: sends one command line to the stand-in core of a running process (its control
// socket core-<pid>.sock in VN_CORE_STANDIN_DIR) and prints the answer line.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kUsage[] =
    "usage: vn-core-ctl [--dir DIR] <pid> <json line>\n"
    "Sends the line (one JSON command, e.g. {\"cmd\":\"answer\",\"fn\":\"...\",\"results\":[0]}) to the\n"
    "stand-in core loaded by process <pid>, through DIR/core-<pid>.sock (DIR defaults to\n"
    "$VN_CORE_STANDIN_DIR), and prints its answer. Exit status 0 when the core answered without\n"
    "\"error\", 1 when it refused the command, 2 when it could not be reached.\n";

bool isNumber(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  if (const char* fromEnvironment = std::getenv("VN_CORE_STANDIN_DIR")) dir = fromEnvironment;
  int first = 1;
  if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc > 2 && std::strcmp(argv[1], "--dir") == 0) {
    dir = argv[2];
    first = 3;
  }
  if (argc - first != 2 || !isNumber(argv[first]) || dir.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string line = argv[first + 1];
  if (line.find('\n') != std::string::npos) {
    std::fputs("vn-core-ctl: the command must be one line\n", stderr);
    return 2;
  }
  const std::string path = dir + "/core-" + argv[first] + ".sock";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) {
    std::fprintf(stderr, "vn-core-ctl: socket path too long: %s\n", path.c_str());
    return 2;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    std::fprintf(stderr, "vn-core-ctl: cannot reach %s: %s\n", path.c_str(), std::strerror(errno));
    if (fd >= 0) ::close(fd);
    return 2;
  }
  line += '\n';
  for (size_t sent = 0; sent < line.size();) {
    const ssize_t n = ::write(fd, line.data() + sent, line.size() - sent);
    if (n <= 0) {
      std::fprintf(stderr, "vn-core-ctl: write failed: %s\n", std::strerror(errno));
      ::close(fd);
      return 2;
    }
    sent += size_t(n);
  }
  std::string answer;
  char buffer[4096];
  while (answer.find('\n') == std::string::npos) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n <= 0) break;
    answer.append(buffer, size_t(n));
  }
  ::close(fd);
  if (answer.empty()) {
    std::fputs("vn-core-ctl: no answer\n", stderr);
    return 2;
  }
  answer = answer.substr(0, answer.find('\n'));
  std::printf("%s\n", answer.c_str());
  return answer.find("\"error\"") == std::string::npos ? 0 : 1;
}
