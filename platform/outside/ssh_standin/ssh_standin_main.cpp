// vn-ssh-standin: the SSH server behind the stand-in core's SSH tunnel, for the demo stack and the
// end-to-end tests. It listens on 127.0.0.1 only and serves one account, whose password it reads
// from a private file (never built in); its host key is made at first start in its folder (mode
// 0600). Each connection is served by a child process: password authentication, then a login
// shell of the running user in a pseudo-terminal, with window-change and the shell's exit status.
//
//   vn-ssh-standin --dir <folder> --account <file> [--port N] [--home <folder>]
//     <file> holds {"user": "...", "password": "..."} (mode 0600).
// When listening it prints one JSON line {"ready":true,"port":N,"address":"127.0.0.1:N",
// "user":"...","hostKey":"<file>"}; every session adds {"session":..., "user":..., "auth":...}
// lines, never the password.

#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/server.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Options {
  std::string dir;
  std::string accountFile;
  std::string home;
  int port = 0;
};

struct Account {
  std::string user;
  std::string password;
};

void sayLine(const std::string& json) {
  std::printf("%s\n", json.c_str());
  std::fflush(stdout);
}

std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The value of `key` in a flat JSON object of texts (the account file's small form).
bool jsonField(const std::string& json, const std::string& key, std::string& value) {
  const std::string needle = "\"" + key + "\"";
  size_t at = json.find(needle);
  if (at == std::string::npos) return false;
  at = json.find(':', at + needle.size());
  if (at == std::string::npos) return false;
  at = json.find('"', at);
  if (at == std::string::npos) return false;
  value.clear();
  for (size_t i = at + 1; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '\\' && i + 1 < json.size()) {
      value += json[++i];
    } else if (c == '"') {
      return true;
    } else {
      value += c;
    }
  }
  return false;
}

bool readAccount(const std::string& path, Account& account, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the account file " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!jsonField(text.str(), "user", account.user) || !jsonField(text.str(), "password", account.password) ||
      account.user.empty() || account.password.empty()) {
    error = "the account file needs a \"user\" and a \"password\"";
    return false;
  }
  return true;
}

// Compares without leaking where the first difference is.
bool sameSecret(const std::string& a, const std::string& b) {
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

// The host key in the folder, made at first start.
ssh_key loadHostKey(const std::string& path, std::string& error) {
  ssh_key key = nullptr;
  if (::access(path.c_str(), R_OK) == 0) {
    if (ssh_pki_import_privkey_file(path.c_str(), nullptr, nullptr, nullptr, &key) == SSH_OK) return key;
    error = "cannot read the host key " + path;
    return nullptr;
  }
  if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key) != SSH_OK) {
    error = "cannot make a host key";
    return nullptr;
  }
  const mode_t old = ::umask(077);
  const int rc = ssh_pki_export_privkey_file(key, nullptr, nullptr, nullptr, path.c_str());
  ::umask(old);
  ::chmod(path.c_str(), 0600);
  if (rc != SSH_OK) {
    ssh_key_free(key);
    error = "cannot write the host key " + path;
    return nullptr;
  }
  return key;
}

struct Session {
  const Account* account = nullptr;
  const Options* options = nullptr;
  ssh_session session = nullptr;
  ssh_channel channel = nullptr;
  ssh_event event = nullptr;
  int authAttempts = 0;
  bool authenticated = false;
  std::string term = "xterm";
  winsize size{24, 80, 0, 0};
  int master = -1;
  pid_t shell = -1;
  bool done = false;
  ssh_channel_callbacks_struct channelCallbacks{};
};

void finishShell(Session& s) {
  int status = 0;
  int exitCode = 255;
  if (s.shell > 0 && ::waitpid(s.shell, &status, 0) == s.shell && WIFEXITED(status)) exitCode = WEXITSTATUS(status);
  s.shell = -1;
  if (s.channel != nullptr) {
    ssh_channel_request_send_exit_status(s.channel, exitCode);
    ssh_channel_send_eof(s.channel);
    ssh_channel_close(s.channel);
  }
  s.done = true;
}

int onMasterReadable(socket_t fd, int revents, void* userdata) {
  auto& s = *static_cast<Session*>(userdata);
  if ((revents & (POLLIN | POLLHUP | POLLERR)) == 0) return 0;
  char buffer[16384];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    if (s.channel != nullptr) ssh_channel_write(s.channel, buffer, static_cast<uint32_t>(n));
    return 0;
  }
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
  ssh_event_remove_fd(s.event, fd);
  finishShell(s);
  return 0;
}

bool startShell(Session& s) {
  if (s.shell > 0) return false;
  const passwd* user = ::getpwuid(::getuid());
  const std::string shell = user != nullptr && user->pw_shell != nullptr && user->pw_shell[0] != '\0' ? user->pw_shell : "/bin/sh";
  const std::string home =
      !s.options->home.empty() ? s.options->home : (user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "/");
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &s.size);
  if (pid < 0) return false;
  if (pid == 0) {
    ::setenv("TERM", s.term.c_str(), 1);
    ::setenv("HOME", home.c_str(), 1);
    if (user != nullptr) {
      ::setenv("USER", user->pw_name, 1);
      ::setenv("LOGNAME", user->pw_name, 1);
    }
    ::setenv("SHELL", shell.c_str(), 1);
    if (::chdir(home.c_str()) != 0 && ::chdir("/") != 0) ::_exit(126);
    const std::string base = shell.substr(shell.find_last_of('/') + 1);
    const std::string loginName = "-" + base;
    ::execl(shell.c_str(), loginName.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  s.master = master;
  s.shell = pid;
  ssh_event_add_fd(s.event, master, POLLIN, onMasterReadable, &s);
  return true;
}

int onAuthPassword(ssh_session, const char* user, const char* password, void* userdata) {
  auto& s = *static_cast<Session*>(userdata);
  ++s.authAttempts;
  const bool ok = user != nullptr && password != nullptr && s.account->user == user &&
                  sameSecret(s.account->password, password);
  sayLine("{\"session\":" + std::to_string(::getpid()) + ",\"user\":" + jsonText(user ? user : "") +
          ",\"auth\":" + (ok ? "\"accepted\"" : "\"denied\"") + "}");
  if (ok) {
    s.authenticated = true;
    return SSH_AUTH_SUCCESS;
  }
  if (s.authAttempts >= 6) s.done = true;
  return SSH_AUTH_DENIED;
}

int onPtyRequest(ssh_session, ssh_channel, const char* term, int width, int height, int pxwidth, int pxheight,
                 void* userdata) {
  auto& s = *static_cast<Session*>(userdata);
  s.term = term != nullptr && term[0] != '\0' ? term : "xterm";
  s.size = winsize{static_cast<unsigned short>(height), static_cast<unsigned short>(width),
                   static_cast<unsigned short>(pxwidth), static_cast<unsigned short>(pxheight)};
  return 0;
}

int onWindowChange(ssh_session, ssh_channel, int width, int height, int pxwidth, int pxheight, void* userdata) {
  auto& s = *static_cast<Session*>(userdata);
  s.size = winsize{static_cast<unsigned short>(height), static_cast<unsigned short>(width),
                   static_cast<unsigned short>(pxwidth), static_cast<unsigned short>(pxheight)};
  if (s.master >= 0) ::ioctl(s.master, TIOCSWINSZ, &s.size);
  return 0;
}

int onShellRequest(ssh_session, ssh_channel, void* userdata) {
  return startShell(*static_cast<Session*>(userdata)) ? 0 : 1;
}

int onChannelData(ssh_session, ssh_channel, void* data, uint32_t len, int, void* userdata) {
  auto& s = *static_cast<Session*>(userdata);
  if (s.master < 0) return static_cast<int>(len);
  const char* bytes = static_cast<const char*>(data);
  uint32_t written = 0;
  while (written < len) {
    const ssize_t n = ::write(s.master, bytes + written, len - written);
    if (n > 0) {
      written += static_cast<uint32_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{s.master, POLLOUT, 0};
      ::poll(&p, 1, 1000);
    } else {
      break;
    }
  }
  return static_cast<int>(len);
}

void onChannelClosed(ssh_session, ssh_channel, void* userdata) {
  auto& s = *static_cast<Session*>(userdata);
  if (s.shell > 0) ::kill(s.shell, SIGHUP);
  s.done = true;
}

ssh_channel onSessionChannel(ssh_session session, void* userdata) {
  auto& s = *static_cast<Session*>(userdata);
  if (!s.authenticated || s.channel != nullptr) return nullptr;
  s.channel = ssh_channel_new(session);
  s.channelCallbacks.userdata = &s;
  s.channelCallbacks.channel_pty_request_function = onPtyRequest;
  s.channelCallbacks.channel_pty_window_change_function = onWindowChange;
  s.channelCallbacks.channel_shell_request_function = onShellRequest;
  s.channelCallbacks.channel_data_function = onChannelData;
  s.channelCallbacks.channel_close_function = onChannelClosed;
  ssh_callbacks_init(&s.channelCallbacks);
  ssh_set_channel_callbacks(s.channel, &s.channelCallbacks);
  return s.channel;
}

[[noreturn]] void serveSession(ssh_session session, const Account& account, const Options& options) {
  Session s;
  s.account = &account;
  s.options = &options;
  s.session = session;
  ssh_server_callbacks_struct callbacks{};
  callbacks.userdata = &s;
  callbacks.auth_password_function = onAuthPassword;
  callbacks.channel_open_request_session_function = onSessionChannel;
  ssh_callbacks_init(&callbacks);
  ssh_set_server_callbacks(session, &callbacks);
  ssh_set_auth_methods(session, SSH_AUTH_METHOD_PASSWORD);
  if (ssh_handle_key_exchange(session) != SSH_OK) {
    ssh_free(session);
    ::_exit(1);
  }
  s.event = ssh_event_new();
  ssh_event_add_session(s.event, session);
  const std::time_t loginDeadline = std::time(nullptr) + 60;
  while (!s.done) {
    if (ssh_event_dopoll(s.event, 200) == SSH_ERROR) break;
    if (!s.authenticated && std::time(nullptr) > loginDeadline) break;
    if (ssh_is_connected(session) == 0) break;
  }
  // Let the exit status and close reach the client before the connection goes.
  for (int i = 0; i < 5 && ssh_is_connected(session) != 0 && s.channel != nullptr && !ssh_channel_is_closed(s.channel);
       ++i) {
    ssh_event_dopoll(s.event, 50);
  }
  if (s.shell > 0) ::kill(s.shell, SIGHUP);
  ssh_disconnect(session);
  ssh_free(session);
  ::_exit(0);
}

bool parseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--help") {
      std::printf(
          "vn-ssh-standin --dir <folder> --account <file> [--port N] [--home <folder>]\n"
          "  The SSH server of the demo stack on 127.0.0.1: one account from <file>\n"
          "  ({\"user\",\"password\"}, mode 0600), its host key made in <folder> at first start,\n"
          "  a login shell of the running user per session. Prints a JSON ready line.\n");
      std::exit(0);
    } else if (arg == "--dir" && hasValue) {
      options.dir = argv[++i];
    } else if (arg == "--account" && hasValue) {
      options.accountFile = argv[++i];
    } else if (arg == "--port" && hasValue) {
      options.port = std::atoi(argv[++i]);
    } else if (arg == "--home" && hasValue) {
      options.home = argv[++i];
    } else {
      std::fprintf(stderr, "vn-ssh-standin: unknown argument %s (see --help)\n", arg.c_str());
      return false;
    }
  }
  if (options.dir.empty() || options.accountFile.empty()) {
    std::fprintf(stderr, "vn-ssh-standin: --dir and --account are required (see --help)\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) return 2;
  Account account;
  std::string error;
  if (!readAccount(options.accountFile, account, error)) {
    std::fprintf(stderr, "vn-ssh-standin: %s\n", error.c_str());
    return 1;
  }
  ::mkdir(options.dir.c_str(), 0700);
  const std::string keyPath = options.dir + "/ssh_host_ed25519_key";
  ssh_key hostKey = loadHostKey(keyPath, error);
  if (hostKey == nullptr) {
    std::fprintf(stderr, "vn-ssh-standin: %s\n", error.c_str());
    return 1;
  }
  // Sessions are children that nobody waits for.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ignore.sa_flags = SA_NOCLDWAIT;
  ::sigaction(SIGCHLD, &ignore, nullptr);

  ssh_bind bind = ssh_bind_new();
  const std::string port = std::to_string(options.port);
  ssh_bind_options_set(bind, SSH_BIND_OPTIONS_BINDADDR, "127.0.0.1");
  ssh_bind_options_set(bind, SSH_BIND_OPTIONS_BINDPORT_STR, port.c_str());
  ssh_bind_options_set(bind, SSH_BIND_OPTIONS_IMPORT_KEY, hostKey);
  if (ssh_bind_listen(bind) != SSH_OK) {
    std::fprintf(stderr, "vn-ssh-standin: cannot listen: %s\n", ssh_get_error(bind));
    return 1;
  }
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ::getsockname(ssh_bind_get_fd(bind), reinterpret_cast<sockaddr*>(&bound), &length);
  const int listening = ntohs(bound.sin_port);
  sayLine("{\"ready\":true,\"port\":" + std::to_string(listening) + ",\"address\":\"127.0.0.1:" +
          std::to_string(listening) + "\",\"user\":" + jsonText(account.user) + ",\"hostKey\":" + jsonText(keyPath) + "}");
  for (;;) {
    ssh_session session = ssh_new();
    if (ssh_bind_accept(bind, session) != SSH_OK) {
      ssh_free(session);
      continue;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ssh_bind_free(bind);
      serveSession(session, account, options);
    }
    // The parent keeps nothing of the connection (freeing closes its socket, sends nothing).
    ssh_free(session);
  }
}
