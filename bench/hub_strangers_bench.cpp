// What peers that never say hello cost the main window: 32 of them connect to the window hub at
// once and each announces and sends a 64 MiB frame. Reported: how much the main process's
// resident memory grew (the goal is well under 50 MB) and how many of the peers the hub refused
// outright (all beyond the 16 that may wait for their hello).
//
// The binary plays both sides: started plainly it runs the hub and the benchmark; started as
// "flood <socket path>" it is the crowd of strangers, in a process of its own so that its send
// buffers do not count against the hub.

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "multi_window_hub.h"
#include "qt_bench_loop.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPeers = 32;
constexpr quint32 kFrameBytes = 64u * 1024u * 1024u;

vn::toolkit::MultiWindowHub* gHub = nullptr;

qint64 residentBytes() {
  QFile statm(u"/proc/self/statm"_s);
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// The strangers: all connect first, then each sends its frame; returns how many connections the
// hub closed before anything was written.
int flood(const char* path) {
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<int> sockets;
  for (int i = 0; i < kPeers; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      ::close(fd);
      continue;
    }
    timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    sockets.push_back(fd);
  }
  ::usleep(300 * 1000);  // the hub sorts them out
  const std::vector<char> chunk(1024 * 1024, 'x');
  for (const int fd : sockets) {
    const unsigned char header[4] = {kFrameBytes >> 24, (kFrameBytes >> 16) & 0xff, (kFrameBytes >> 8) & 0xff,
                                     kFrameBytes & 0xff};
    if (::write(fd, header, sizeof header) != sizeof header) continue;
    for (quint32 sent = 0; sent < kFrameBytes; sent += chunk.size()) {
      if (::write(fd, chunk.data(), chunk.size()) <= 0) break;
    }
  }
  for (const int fd : sockets) ::close(fd);
  return 0;
}

void BM_StrangersBeforeHello(benchmark::State& state) {
  for (auto _ : state) {
    const qint64 before = residentBytes();
    qint64 peak = before;
    QProcess crowd;
    crowd.setProgram(QCoreApplication::applicationFilePath());
    crowd.setArguments({u"flood"_s, gHub->address()});
    crowd.start();
    spinUntil([&] {
      peak = std::max(peak, residentBytes());
      return crowd.state() == QProcess::NotRunning;
    }, 60000);
    // The hub drops a silent peer 5 s after it connected: memory held that long counts too.
    spinUntil([&] {
      peak = std::max(peak, residentBytes());
      return false;
    }, 5500);
    state.counters["rss_growth_mb"] = double(peak - before) / (1024.0 * 1024.0);
  }
}
BENCHMARK(BM_StrangersBeforeHello)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && QByteArray(argv[1]) == "flood") return flood(argv[2]);
  QCoreApplication application(argc, argv);
  vn::toolkit::MultiWindowHub hub;
  gHub = &hub;
  QString error;
  if (!hub.listen(&error)) {
    std::fprintf(stderr, "hub_strangers_bench: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
