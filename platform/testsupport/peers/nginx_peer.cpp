#include "nginx_peer.h"

#include "test_pki.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vn::test::peers {

namespace {

constexpr const char* kEchoModule = "/usr/lib/nginx/modules/ngx_http_echo_module.so";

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
    if (waitReady(_process, [this] { return canConnect(_httpPort) && canConnect(_httpsPort); }, 10000)) {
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
