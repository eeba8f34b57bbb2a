#include "standin_harness.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "native_port.h"
#include "vn_core_link_events.h"
#include "vn_core_link_runtime.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {

namespace {

int connectControlSocket(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray native = path.toLocal8Bit();
  std::memcpy(address.sun_path, native.constData(),
              std::min(sizeof address.sun_path - 1, static_cast<size_t>(native.size())));
  QElapsedTimer timer;
  timer.start();
  while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (timer.elapsed() > 5000) {
      ::close(fd);
      return -1;
    }
    ::usleep(10'000);
  }
  return fd;
}

}  // namespace

StandinHarness& StandinHarness::instance(const char* path) {
  static StandinHarness harness(path);
  return harness;
}

StandinHarness::StandinHarness(const char* path) {
  // Kept for the life of the process: the stand-in writes there until it ends.
  static QTemporaryDir folder;
  _folder = folder.path();
  qputenv("VN_CORE_STANDIN_DIR", _folder.toLocal8Bit());
  // Each host's file system, where the file feature's listings and operations act.
  if (qEnvironmentVariableIsEmpty("VN_CORE_STANDIN_FILES")) {
    qputenv("VN_CORE_STANDIN_FILES", (_folder + u"/files"_s).toLocal8Bit());
  }
  _library = vn::c_adapter::DynamicLibrary::open(
      QString::fromUtf8(path != nullptr ? path : VN_CORE_STANDIN_PATH), true);
  _socket = connectControlSocket(_folder + u"/core-"_s + QString::number(::getpid()) + u".sock"_s);
}

QString StandinHarness::filesRoot() const { return qEnvironmentVariable("VN_CORE_STANDIN_FILES"); }

QString StandinHarness::logPath() const {
  return _folder + u"/core-"_s + QString::number(::getpid()) + u".log"_s;
}

qint64 StandinHarness::mark() const { return QFileInfo(logPath()).size(); }

QList<QJsonObject> StandinHarness::callsSince(qint64 mark) const {
  QFile file(logPath());
  QList<QJsonObject> calls;
  if (!file.open(QIODevice::ReadOnly) || !file.seek(mark)) {
    return calls;
  }
  const QList<QByteArray> lines = file.readAll().split('\n');
  for (const QByteArray& line : lines) {
    if (!line.isEmpty()) {
      calls.append(QJsonDocument::fromJson(line).object());
    }
  }
  return calls;
}

QList<QJsonObject> StandinHarness::callsOf(qint64 mark, const QString& fn) const {
  QList<QJsonObject> calls;
  for (const QJsonObject& call : callsSince(mark)) {
    if (call.value("fn"_L1).toString() == fn) {
      calls.append(call);
    }
  }
  return calls;
}

QList<QJsonArray> StandinHarness::argsOf(qint64 mark, const QString& fn) const {
  QList<QJsonArray> args;
  for (const QJsonObject& call : callsOf(mark, fn)) {
    args.append(call.value("args"_L1).toArray());
  }
  return args;
}

bool StandinHarness::script(const QString& fn, const QJsonArray& results) {
  return command(QJsonObject{{u"cmd"_s, u"answer"_s}, {u"fn"_s, fn}, {u"results"_s, results}});
}

bool StandinHarness::command(const QJsonObject& command) {
  if (_socket < 0) {
    return false;
  }
  const QByteArray line = QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n';
  if (::write(_socket, line.constData(), static_cast<size_t>(line.size())) != line.size()) {
    return false;
  }
  QElapsedTimer timer;
  timer.start();
  while (!_buffer.contains('\n') && timer.elapsed() < 5000) {
    pollfd fd{_socket, POLLIN, 0};
    if (::poll(&fd, 1, 100) > 0) {
      char chunk[1024];
      const ssize_t n = ::read(_socket, chunk, sizeof chunk);
      if (n <= 0) {
        return false;
      }
      _buffer.append(chunk, n);
    }
  }
  const qsizetype newline = _buffer.indexOf('\n');
  if (newline < 0) {
    return false;
  }
  const QByteArray answer = _buffer.left(newline);
  _buffer.remove(0, newline + 1);
  return answer.contains("\"ok\":true");
}

int StandinHarness::outstandingRecords() const {
  auto* count = reinterpret_cast<int (*)()>(_library->lookup("vn_core_standin_outstanding_records"));
  return count();
}

int StandinHarness::outstandingProperties() const {
  auto* count = reinterpret_cast<int (*)()>(_library->lookup("vn_core_standin_outstanding_properties"));
  return count();
}

void StandinHarness::startCore() {
  if (_coreStarted) {
    return;
  }
  // Both live as long as the process, as an engine's port and runtime do.
  static auto* port = new vn::toolkit::NativePort();
  static auto* runtime = new VNCoreLinkRuntime(_library);
  listenCoreLinkPort(*port);
  initCorelink(*port, *runtime, 1);
  _coreStarted = true;
}

bool StandinHarness::waitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

}  // namespace vn::test
