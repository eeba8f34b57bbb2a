#include "nginx_peer.h"

#include "test_pki.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vn::test::peers {

namespace {

constexpr const char* kEchoModule = "/usr/lib/nginx/modules/ngx_http_echo_module.so";

// The whole answer to one HTTP/1.0 GET on loopback, or "" when nothing answers within a second.
std::string loopbackGet(uint16_t port, const std::string& path) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  timeval limit{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return answer;
}

}  // namespace

std::string NginxPeer::program() { return findProgram({"/usr/sbin/nginx", "/usr/bin/nginx"}); }

NginxPeer::NginxPeer(std::string folder) : _folder(std::move(folder)) {
  if (_folder.empty()) {
    _folder = makeTempFolder("vn-nginx-");
    _ownFolder = true;
  }
}

NginxPeer::~NginxPeer() {
  _process.stop();
  if (_ownFolder) removeTree(_folder);
}

std::string NginxPeer::config() const {
  const TestPki& pki = TestPki::instance();
  const std::string& d = _folder;
  std::ostringstream c;
  // As root the workers would switch to an unprivileged user that cannot read the test's folder.
  if (::geteuid() == 0) c << "user root root;\n";
  c << "daemon off;\nmaster_process on;\nworker_processes 1;\n"
    << "pid " << d << "/nginx.pid;\nerror_log " << d << "/error.log info;\n"
    << "load_module " << kEchoModule << ";\n"
    << "events { worker_connections 512; }\n"
    << "http {\n"
    << "  log_format peer '$connection $connection_requests $request_method $request_uri $status $body_bytes_sent';\n"
    << "  access_log " << d << "/access.log peer;\n"
    << "  client_body_temp_path " << d << "/tmp/body;\n  proxy_temp_path " << d << "/tmp/proxy;\n"
    << "  fastcgi_temp_path " << d << "/tmp/fastcgi;\n  uwsgi_temp_path " << d << "/tmp/uwsgi;\n"
    << "  scgi_temp_path " << d << "/tmp/scgi;\n"
    << "  types { text/plain txt; application/json json; application/octet-stream bin; }\n"
    << "  default_type application/octet-stream;\n"
    << "  keepalive_requests 10000;\n  keepalive_timeout 60s;\n"
    << "  client_max_body_size 0;\n  client_body_buffer_size 1m;\n"
    << "  sendfile on;\n"
    << "  server {\n"
    << "    listen 127.0.0.1:" << _httpPort << ";\n"
    << "    listen 127.0.0.1:" << _httpsPort << " ssl;\n"
    << "    server_name localhost;\n"
    << "    ssl_certificate " << pki.certificate("localhost") << ";\n"
    << "    ssl_certificate_key " << pki.key("localhost") << ";\n"
    << "    ssl_protocols TLSv1.2 TLSv1.3;\n"
    << "    root " << d << "/www;\n"
    << "    location = /ready.txt { access_log off; }\n"
    << "    location = /echo { echo_read_request_body; echo_request_body; }\n"
    << "    location = /hop/1 { return 302 /hop/2; }\n"
    << "    location = /hop/2 { return 302 /hop/3; }\n"
    << "    location = /hop/3 { return 302 /files/hello.txt; }\n"
    << "    location /gzip/ { alias " << d << "/www/; gzip on; gzip_min_length 1; gzip_types *; }\n"
    << "    location = /chunked { chunked_transfer_encoding on; echo_duplicate 1000 '0123456789abcdef'; }\n"
    << "    location = /silent { echo_sleep 30; echo late; }\n"
    << _extra << "  }\n}\n";
  return c.str();
}

bool NginxPeer::start() {
  const std::string nginx = program();
  if (nginx.empty() || _folder.empty() || ::access(kEchoModule, R_OK) != 0) return false;
  std::error_code ignored;
  std::filesystem::create_directories(_folder + "/tmp", ignored);
  std::filesystem::create_directories(_folder + "/www/files", ignored);
  writeText(_folder + "/www/files/hello.txt", "hello from nginx\n");
  // Another process may take a port between the probe and nginx's bind: try again with others.
  for (int attempt = 0; attempt < 5; ++attempt) {
    _httpPort = freeLoopbackPort();
    _httpsPort = freeLoopbackPort();
    if (_httpPort == 0 || _httpsPort == 0 || _httpPort == _httpsPort) continue;
    const std::string conf = _folder + "/nginx.conf";
    if (!writeText(conf, config())) return false;
    if (!_process.start({nginx, "-p", _folder, "-c", conf}, _folder, _folder + "/nginx.out")) return false;
    // A port can be taken by another test's server after the probe; nginx then keeps retrying its
    // bind for seconds while that server answers connects. Only nginx serves this start's token, and
    // it serves nothing before every listening socket of the configuration is bound.
    const std::string token = std::to_string(::getpid()) + "-" + std::to_string(attempt) + "-" +
                              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    if (!writeText(_folder + "/www/ready.txt", token)) return false;
    if (waitReady(_process, [this, &token] { return loopbackGet(_httpPort, "/ready.txt").find(token) != std::string::npos; },
                  10000)) {
      return true;
    }
    _process.stop();
  }
  return false;
}

std::string NginxPeer::url(const std::string& path, bool tls) const {
  return tls ? "https://localhost:" + std::to_string(_httpsPort) + path
             : "http://127.0.0.1:" + std::to_string(_httpPort) + path;
}

bool NginxPeer::writeFile(const std::string& relativePath, const std::string& content) const {
  const std::filesystem::path path = std::filesystem::path(_folder) / "www" / relativePath;
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  return writeText(path.string(), content);
}

std::vector<NginxPeer::AccessEntry> NginxPeer::accessLog() const {
  std::vector<AccessEntry> entries;
  std::istringstream lines(readText(_folder + "/access.log"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    AccessEntry entry;
    if (fields >> entry.connection >> entry.requestOnConnection >> entry.method >> entry.uri >> entry.status >>
        entry.bytes) {
      entries.push_back(entry);
    }
  }
  return entries;
}

void NginxPeer::clearAccessLog() const {
  std::ofstream truncate(_folder + "/access.log", std::ios::trunc);
}

}  // namespace vn::test::peers
