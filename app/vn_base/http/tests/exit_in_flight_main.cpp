// A program that ends while an HTTP call of its is still waiting for an answer, as an engine does
// when it is closed in the middle of a session's start: the call keeps its connection client.
// After its application object has gone it prints how many network threads are left, one line:
// {"networkThreads": N}.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "http_engine.h"

namespace {

// The process's threads named as Qt names a network manager's thread.
int networkThreads() {
  int count = 0;
  for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccess")) ++count;
  }
  return count;
}

// A server that takes connections (the kernel completes them from the backlog) and never answers.
int silentServer(quint16* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return -1;
  }
  *port = ntohs(address.sin_port);
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  quint16 port = 0;
  const int server = silentServer(&port);
  if (server < 0) return 2;
  {
    QCoreApplication app(argc, argv);
    HttpRequestOptions options;
    options.uri = QUrl(QStringLiteral("http://127.0.0.1:%1/never").arg(port));
    QCoro::Task<HttpEngineResponse> call = HttpEngine::send(options);
    // Until the manager's thread is at work on the call.
    QElapsedTimer waited;
    waited.start();
    while (networkThreads() == 0 && waited.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (networkThreads() == 0) return 3;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
  }
  // A stopped thread leaves the process's task list a moment after it has said it is done; one
  // still at work stays.
  QElapsedTimer ending;
  ending.start();
  while (networkThreads() > 0 && ending.elapsed() < 3000) ::usleep(10'000);
  std::printf("{\"networkThreads\": %d}\n", networkThreads());
  std::fflush(stdout);
  ::close(server);
  return 0;
}
