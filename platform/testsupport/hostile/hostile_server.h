#pragma once
// A server that misbehaves on command, for tests of what the app does with a broken or hostile
// peer: HTTP(S) answers that never end, trickle or inflate without bound, and WebSocket upgrade
// answers that stop at any byte, trickle, or open a link that floods the client. It runs on a
// thread of its own, so it keeps playing while the test's event loop is busy or measured.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <memory>

namespace vn::test::hostile {

enum class Play {
  // WebSocket upgrade answers (the request is read whole first).
  closeAfterRequest,  // nothing sent, then FIN
  finAfterBytes,      // the first `bytes` of a valid 101 answer, then FIN
  resetAfterBytes,    // the first `bytes` of a valid 101 answer, then RST
  dribbleAnswer,      // a valid 101 answer, one byte every `intervalMs`
  pingFlood,          // a valid upgrade, then pings as fast as the link takes them; never reads again
                      // (plain TCP only: a TLS socket that stops reading stops writing too)
  inflateFlood,       // a valid upgrade with permessage-deflate, then compressed messages that each
                      // inflate to `bytes` zero bytes, back to back
  inflateFloodKeepingContext,  // the same, but the answer keeps the deflate context from message
                               // to message, so a client must inflate every one it is sent
  // HTTP answers.
  chunkedForever,     // 200, a chunked JSON-looking body that never ends
  dribbleBody,        // 200 with a Content-Length of 1000, one byte every `intervalMs`
  body,               // 200 with `body` as it is, of `contentType`
  gzipBomb,           // 200, "Content-Encoding: gzip", inflating to `bytes` zero bytes
};

struct Script {
  Play play = Play::body;
  qint64 bytes = 0;
  int intervalMs = 0;
  QByteArray body;
  QByteArray contentType = "application/json";

  static Script of(Play play, qint64 bytes = 0, int intervalMs = 0) {
    Script s;
    s.play = play;
    s.bytes = bytes;
    s.intervalMs = intervalMs;
    return s;
  }
};

class HostileServer {
 public:
  // `tls`: HTTPS/WSS with the test authority's "localhost" certificate (trustTestAuthority()).
  explicit HostileServer(bool tls);
  ~HostileServer();
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  // What every later connection gets.
  void play(const Script& script);
  quint16 port() const;
  // "wss://localhost:<port><path>" and the like.
  QString url(const QString& scheme, const QString& path = QStringLiteral("/")) const;

  int connections() const;       // accepted so far
  int requests() const;          // request heads read so far
  qint64 bytesSent() const;      // written to clients so far
  qint64 pingsSent() const;
  // The request line and headers of the latest request.
  QByteArray lastRequestHead() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

// Makes the process's default TLS configuration trust the test authority, as a deployment's
// root bundle would trust a real server.
void trustTestAuthority();

// The resident memory of this process, in bytes; `trimFirst` has the allocator give back what it
// keeps of freed memory first (a few milliseconds on a fragmented heap).
qint64 residentBytes(bool trimFirst = false);

// Samples this process's resident memory every 20 ms on the calling thread's event loop, each
// sample with freed memory given back first: what the allocator keeps of freed blocks depends on
// how earlier frees fell (a body grown by copies leaves its old copies behind) and is not held by
// the code under test.
class PeakResident {
 public:
  PeakResident();
  ~PeakResident();
  PeakResident(const PeakResident&) = delete;
  PeakResident& operator=(const PeakResident&) = delete;
  // The highest sample less the start.
  qint64 growth() const;
  // What is still held above the start, freed memory given back first.
  qint64 heldNow() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

// Samples how long the calling thread's event loop leaves a 10 ms timer waiting: the longest
// gap between two ticks, less the interval, is how long the UI could not answer.
class UiLatencyProbe {
 public:
  UiLatencyProbe();
  ~UiLatencyProbe();
  UiLatencyProbe(const UiLatencyProbe&) = delete;
  UiLatencyProbe& operator=(const UiLatencyProbe&) = delete;
  qint64 worstMs() const;
  int ticks() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace vn::test::hostile
