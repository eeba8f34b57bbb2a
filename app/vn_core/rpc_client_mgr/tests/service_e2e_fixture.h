#pragma once

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

// Processes of the service end-to-end tests: the stand-in service Tarvel and the probe, both in
// the test process's runtime folder (VN_RUNTIME_DIR), the probe started from a folder that holds
// nothing of the installation.
namespace vn::service_e2e {

inline QString runtimeDir() { return qEnvironmentVariable("VN_RUNTIME_DIR"); }

// Runs the event loop of a child until `done` holds or ten seconds pass.
inline bool waitUntil(const std::function<bool()>& done, QProcess* process = nullptr,
                      int timeoutMs = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) {
      return false;
    }
    if (process != nullptr) {
      process->waitForReadyRead(20);
    } else {
      ::usleep(20000);
    }
  }
  return true;
}

inline QList<QJsonObject> readJsonLines(const QString& path) {
  QList<QJsonObject> lines;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return lines;
  }
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (!line.isEmpty()) {
      lines.append(QJsonDocument::fromJson(line).object());
    }
  }
  return lines;
}

// The stand-in service with its control connection.
class ServiceRun {
 public:
  // `extraConfig` is appended to the configuration file the service starts with.
  explicit ServiceRun(const QByteArray& extraConfig = {}) {
    _configPath = _folder.path() + QStringLiteral("/config.ini");
    // Closed before the service starts: it reads the file at once, and an unflushed write would
    // leave it an empty configuration.
    {
      QFile config(_configPath);
      if (config.open(QIODevice::WriteOnly)) {
        config.write("[base]\nmacaddress=00-11-22-33-44-55\n" + extraConfig);
      }
    }
    _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process.start(QString::fromUtf8(VN_TARVEL_PATH),
                   {QStringLiteral("--config"), _configPath});
  }
  ~ServiceRun() {
    if (_fd >= 0) {
      ::close(_fd);
    }
    if (_process.state() != QProcess::NotRunning) {
      _process.terminate();
      if (!_process.waitForFinished(3000)) {
        _process.kill();
        _process.waitForFinished(3000);
      }
    }
  }
  bool ready() {
    const QString path = runtimeDir() + QStringLiteral("/service-ctl.sock");
    if (!_process.waitForStarted(5000) ||
        !waitUntil([&] { return QFileInfo::exists(path) && connectControl(path); })) {
      return false;
    }
    return true;
  }
  // Sends one control command and returns its answer.
  QJsonObject command(const QJsonObject& command) {
    const QByteArray out = QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n';
    if (::write(_fd, out.constData(), static_cast<size_t>(out.size())) != out.size()) {
      return {};
    }
    QElapsedTimer timer;
    timer.start();
    while (!_buffer.contains('\n') && timer.elapsed() < 5000) {
      pollfd ready{_fd, POLLIN, 0};
      if (::poll(&ready, 1, 100) > 0) {
        char chunk[4096];
        const ssize_t n = ::read(_fd, chunk, sizeof chunk);
        if (n <= 0) {
          break;
        }
        _buffer.append(chunk, n);
      }
    }
    const qsizetype newline = _buffer.indexOf('\n');
    if (newline < 0) {
      return {};
    }
    const QJsonObject answer = QJsonDocument::fromJson(_buffer.left(newline)).object();
    _buffer.remove(0, newline + 1);
    return answer;
  }
  QJsonObject post(QJsonObject message) {
    message.insert(QStringLiteral("cmd"), QStringLiteral("post"));
    return command(message);
  }
  QList<QJsonObject> requests() const {
    return readJsonLines(runtimeDir() + QStringLiteral("/service.log"));
  }
  const QString& configPath() const { return _configPath; }

 private:
  bool connectControl(const QString& path) {
    if (_fd >= 0) {
      return true;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return false;
    }
    _fd = fd;
    return true;
  }

  QTemporaryDir _folder;
  QString _configPath;
  QProcess _process;
  int _fd = -1;
  QByteArray _buffer;
};

// The probe, its output and the stand-in library's call log of its process.
class ProbeRun {
 public:
  explicit ProbeRun(const QStringList& arguments) {
    _process.setWorkingDirectory(_workDir.path());
    _process.start(QString::fromUtf8(VN_SERVICE_PROBE_PATH), arguments);
  }
  ~ProbeRun() {
    if (_process.state() != QProcess::NotRunning) {
      _process.kill();
      _process.waitForFinished(5000);
    }
  }
  bool started() {
    if (!_process.waitForStarted(5000)) {
      return false;
    }
    _pid = _process.processId();
    return true;
  }
  QString libraryLogPath() const {
    return runtimeDir() + QStringLiteral("/rpc-client-") + QString::number(_pid) +
           QStringLiteral(".log");
  }
  // The library's call lines (messages it posted are left out).
  QList<QJsonObject> calls() const {
    QList<QJsonObject> calls;
    for (const QJsonObject& line : readJsonLines(libraryLogPath())) {
      if (line.contains(QStringLiteral("fn"))) {
        calls.append(line);
      }
    }
    return calls;
  }
  QList<QJsonObject> posts() const {
    QList<QJsonObject> posts;
    for (const QJsonObject& line : readJsonLines(libraryLogPath())) {
      if (line.contains(QStringLiteral("post"))) {
        posts.append(line);
      }
    }
    return posts;
  }
  QStringList callNames() const {
    QStringList names;
    for (const QJsonObject& call : calls()) {
      names.append(call.value(QStringLiteral("fn")).toString());
    }
    return names;
  }

  void write(const QByteArray& line) { _process.write(line + '\n'); }
  bool finish() {
    _process.closeWriteChannel();
    const bool ended = _process.waitForFinished(10000);
    collect();
    return ended && _process.exitStatus() == QProcess::NormalExit && _process.exitCode() == 0;
  }
  QStringList stdoutLines() {
    collect();
    return QString::fromUtf8(_stdout).split(u'\n', Qt::SkipEmptyParts);
  }
  QString stderrText() {
    collect();
    return QString::fromUtf8(_stderr);
  }
  bool waitForStdout(const QString& line) {
    return waitUntil([&] { return stdoutLines().contains(line); }, &_process);
  }
  bool waitForStderr(const QString& text) {
    return waitUntil([&] { return stderrText().contains(text); }, &_process);
  }
  bool waitForStderrCount(const QString& text, qsizetype count) {
    return waitUntil([&] { return stderrText().count(text) >= count; }, &_process);
  }
  bool waitForCall(const QString& fn) {
    return waitUntil([&] { return callNames().contains(fn); }, &_process);
  }
  QProcess& process() { return _process; }

 private:
  void collect() {
    _stdout += _process.readAllStandardOutput();
    _stderr += _process.readAllStandardError();
  }

  QTemporaryDir _workDir;
  QProcess _process;
  qint64 _pid = 0;
  QByteArray _stdout;
  QByteArray _stderr;
};

}  // namespace vn::service_e2e
