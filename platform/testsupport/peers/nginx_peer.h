#pragma once
// nginx as an HTTP and HTTPS peer on two free loopback ports, with its configuration, document
// folder, logs and temporary files all in a folder of its own. The benchmarks reuse it:
//   vn::test::peers::NginxPeer nginx;   // folder made and removed by the peer
//   nginx.writeFile("files/1k.bin", std::string(1024, 'x'));
//   nginx.start();                       // false: see nginx.process().log()
//   nginx.url("/files/1k.bin", true);    // "https://localhost:<port>/files/1k.bin"
// Locations besides the document folder ("/" -> <folder>/www):
//   POST /echo        the request body, sent back chunked
//   /hop/1 .. /hop/3  302 to the next one, /hop/3 to /files/hello.txt
//   /gzip/<file>      <folder>/www/<file> with gzip for every type
//   /chunked          16000 bytes ("0123456789abcdef" 1000 times), chunked
//   /silent           accepts the request and answers only after 30 s
// The access log has one line per request: connection number, request number on that
// connection, method, URI, status, body bytes sent.

#include "peer_process.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vn::test::peers {

class NginxPeer {
 public:
  struct AccessEntry {
    uint64_t connection = 0;
    uint64_t requestOnConnection = 0;
    std::string method;
    std::string uri;
    int status = 0;
    uint64_t bytes = 0;
  };

  // `folder` empty: a temporary folder of its own, removed with the peer.
  explicit NginxPeer(std::string folder = {});
  ~NginxPeer();
  NginxPeer(const NginxPeer&) = delete;
  NginxPeer& operator=(const NginxPeer&) = delete;

  // Lines added inside the server block (for example more locations), before start.
  void addServerConfig(const std::string& lines) { _extra += lines + "\n"; }
  bool start();
  bool stop() { return _process.stop(); }

  uint16_t httpPort() const { return _httpPort; }
  uint16_t httpsPort() const { return _httpsPort; }
  // "http://127.0.0.1:<port><path>" or "https://localhost:<port><path>".
  std::string url(const std::string& path, bool tls = false) const;
  const std::string& folder() const { return _folder; }
  // Writes <folder>/www/<relativePath>, making its folders.
  bool writeFile(const std::string& relativePath, const std::string& content) const;

  std::vector<AccessEntry> accessLog() const;
  // Empties the access log (nginx keeps appending to the same file).
  void clearAccessLog() const;
  PeerProcess& process() { return _process; }

  static std::string program();

 private:
  std::string config() const;

  std::string _folder;
  bool _ownFolder = false;
  std::string _extra;
  uint16_t _httpPort = 0;
  uint16_t _httpsPort = 0;
  PeerProcess _process;
};

}  // namespace vn::test::peers
