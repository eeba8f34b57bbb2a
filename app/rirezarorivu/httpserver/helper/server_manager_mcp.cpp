// The MCP server program's side of ServerManager: install, start with a fresh bearer secret,
// stop, and the end of the copy this manager started.
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QRandomGenerator>

#include <qcoro/qcorotimer.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <exception>

#include "child_descriptors.h"
#include "http_service.h"
#include "pexa_path_define.h"
#include "server_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kStreamableArgument = u"-transport=streamable_http"_s;
// What the program is handed besides the three start arguments: the file holding the bearer
// secret its HTTP transport demands (a path, so the secret never shows in the process list), and
// the port the tool server really listens on, so it never has to look for one.
const QString kSecretFileArgument = u"-auth-token-file="_s;
const QString kToolPortArgument = u"-tool-port="_s;
const QString kSecretFileName = u"mcp_bearer_token"_s;
constexpr int kSecretBytes = 32;

// The fields of "/proc/<pid>/stat" after the command name, from the state on (field 3).
QList<QByteArray> statFieldsOf(const QString& procDir) {
  QFile file(procDir + u"/stat"_s);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray stat = file.read(4096);
  // "pid (comm) state ppid ...": the name may hold blanks and brackets, so read after the last ")".
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0) return {};
  return stat.mid(close + 2).split(' ');
}

qint64 parentOf(const QString& procDir) { return statFieldsOf(procDir).value(1, "-1").toLongLong(); }

// Field 22, the start time in clock ticks after boot; 0 when the process is gone.
quint64 startTicksOf(const QString& procDir) { return statFieldsOf(procDir).value(19).toULongLong(); }

// Whether the process ended within `limit`; the finished signal may already have gone out.
QCoro::Task<bool> waitForExit(QPointer<QProcess> process, std::chrono::milliseconds limit) {
  QElapsedTimer clock;
  clock.start();
  // Polled: the exit is noticed on this thread's loop, which keeps running meanwhile.
  while (process && process->state() != QProcess::NotRunning) {
    if (clock.elapsed() >= limit.count()) co_return false;
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
  }
  co_return true;
}

QByteArray freshSecret() {
  std::array<quint32, kSecretBytes / 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
  const QByteArray raw(reinterpret_cast<const char*>(words.data()), kSecretBytes);
  return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

}  // namespace

QString ServerManager::mcpSecretPath() { return QDir(_options.programFolder()).filePath(kSecretFileName); }

std::optional<McpServerManager::McpEndpoint> ServerManager::mcpEndpoint() {
  if (!_mcpProcess || !_mcpPort || _mcpSecret.isEmpty()) return std::nullopt;
  return McpEndpoint{u"http://127.0.0.1:"_s + QString::number(*_mcpPort) + u"/mcp"_s, _mcpSecret};
}

bool ServerManager::writeSecret(const QString& path, const QByteArray& secret) {
  const QByteArray name = QFile::encodeName(path);
  // A fresh owner-only file: whatever stood at the path (a link included) is replaced, never
  // followed, and no other user ever sees the secret, whatever the umask.
  if (::unlink(name.constData()) != 0 && errno != ENOENT) return false;
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool written = ::fchmod(fd, 0600) == 0;
  qsizetype done = 0;
  while (written && done < secret.size()) {
    const ssize_t n = ::write(fd, secret.constData() + done, static_cast<size_t>(secret.size() - done));
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) done += n;
  }
  written = ::close(fd) == 0 && written;
  if (!written) {
    const int failure = errno;
    ::unlink(name.constData());
    errno = failure;
  }
  return written;
}

void ServerManager::forgetSecret() {
  _mcpSecret.clear();
  if (!_mcpSecretFile.isEmpty()) QFile::remove(_mcpSecretFile);
  _mcpSecretFile.clear();
}

QString ServerManager::getMcpFullPath() {
  const QString folder = _options.programFolder();
  QDir().mkpath(folder);
  // The folder holds the running program's secret: this user's alone.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return QDir(folder).filePath(kMcpExecutable);
}

QCoro::Task<int> ServerManager::startMcpServer(bool stdio, int port) {
  const QString path = getMcpFullPath();
  bool missing = false;
  try {
    QCoro::Task<int> stopping = stopMcpServer(stdio);
    co_await std::move(stopping);
    missing = !QFile::exists(path);
    McpServerHelper helper(path, _options.installer);
    QCoro::Task<> installing = helper.checkUpgradeAndDownload(missing);
    co_await std::move(installing);
  } catch (const std::exception& error) {
    if (missing) {
      VnLogger::error(u"[server_manager] MCP server binary not found at "_s + PPathDefine::maskedPath(path) + u": "_s +
                      QString::fromUtf8(error.what()));
      co_return 5002;
    }
    VnLogger::warning(u"[server_manager] MCP server update failed, starting the installed one: "_s +
                      QString::fromUtf8(error.what()));
  }
  if (missing && !QFile::exists(path)) {
    VnLogger::error(u"[server_manager] MCP server binary not found at "_s + PPathDefine::maskedPath(path));
    co_return 5002;
  }
  if (stdio) co_return 0;

  if (_mcpProcess && _mcpPort == port) {
    if (!isPortAvailable(port)) {
      VnLogger::info(u"ServerManager: MCP server is already running and port "_s + QString::number(port) +
                     u" is occupied, skipping restart."_s);
      co_return 0;
    }
    VnLogger::info(u"ServerManager: Process handle exists but port "_s + QString::number(port) +
                   u" is free. Process might be killed externally. Re-starting..."_s);
    _mcpProcess->deleteLater();
    _mcpProcess.clear();
    _mcpPort.reset();
  }

  const QByteArray secret = freshSecret();
  const QString secretPath = mcpSecretPath();
  _mcpSecretFile = secretPath;
  if (!writeSecret(secretPath, secret)) {
    VnLogger::error(u"ServerManager: Failed to launch MCP server at "_s + PPathDefine::maskedPath(path) +
                    u", error: the secret file cannot be written: "_s + QString::fromLocal8Bit(std::strerror(errno)));
    co_return 5002;
  }
  QStringList arguments{kStreamableArgument, u"-host=127.0.0.1"_s, u"-port="_s + QString::number(port),
                        kSecretFileArgument + secretPath};
  if (const std::optional<quint16> toolPort = HttpService::share().port()) {
    arguments << kToolPortArgument + QString::number(*toolPort);
  }
  auto* process = new QProcess;
  process->setProgram(path);
  process->setArguments(arguments);
  // The program's output is not used.
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // Ends with this app, crashed or not, so no copy outlives the app that holds its secret; it
  // inherits none of the app's descriptors (the secret goes by its file's path).
  vn::keepOnlyNamedDescriptors(*process, {}, [] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  process->start();
  // The start itself waits for the program's exec; this only reads its outcome.
  const bool started = process->waitForStarted(10'000);
  if (!started) {
    VnLogger::error(u"ServerManager: Failed to launch MCP server at "_s + PPathDefine::maskedPath(path) +
                    u", error: "_s + process->errorString());
    process->deleteLater();
    forgetSecret();
    co_return 5002;
  }
  _mcpSecret = secret;
  const qint64 pid = process->processId();
  _started = StartedProgram{pid, startTicksOf(_options.procRoot + u"/"_s + QString::number(pid))};
  _mcpProcess = process;
  _mcpPort = port;
  std::weak_ptr<ServerManager> weak = weak_from_this();
  QObject::connect(process, &QProcess::finished, process, [weak, process, port](int code, QProcess::ExitStatus) {
    VnLogger::info(u"ServerManager: MCP server exited with code "_s + QString::number(code));
    if (const std::shared_ptr<ServerManager> self = weak.lock()) {
      if (self->_mcpProcess == process && self->_mcpPort == port) {
        self->_mcpProcess.clear();
        self->_mcpPort.reset();
        self->forgetSecret();
      }
    }
    process->deleteLater();
  });
  co_return 0;
}

QCoro::Task<int> ServerManager::stopMcpServer(bool stdio) {
  if (stdio) co_return 0;
  try {
    if (QPointer<QProcess> process = _mcpProcess) {
      _mcpProcess.clear();
      _mcpPort.reset();
      const qint64 pid = process->processId();
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), SIGTERM) == 0) {
        QCoro::Task<bool> ending = waitForExit(process, _options.terminateGrace);
        const bool ended = co_await std::move(ending);
        if (!ended && process) {
          VnLogger::warning(u"ServerManager: SIGTERM timeout, sending SIGKILL"_s);
          process->kill();
          QCoro::Task<bool> killed = waitForExit(process, std::chrono::milliseconds(2000));
          co_await std::move(killed);
        }
      } else {
        VnLogger::error(u"ServerManager: kill() returned false, signal not sent"_s);
      }
    }
    _killMcpByName();
    forgetSecret();
  } catch (const std::exception& error) {
    VnLogger::error(u"ServerManager: stopMcpServer failed: "_s + QString::fromUtf8(error.what()));
    co_return 5003;
  }
  co_return 0;
}

void ServerManager::_killMcpByName() {
  try {
    if (!_started) return;
    const StartedProgram started = *_started;
    _started.reset();
    const QDir proc(_options.procRoot);
    const QString dir = proc.filePath(QString::number(started.pid));
    // Still the very process this manager started: this user's, with the same start time. A pid
    // taken over by another process meanwhile is left alone.
    struct stat info {};
    if (::stat(QFile::encodeName(dir).constData(), &info) != 0 || info.st_uid != ::getuid()) return;
    if (started.startTicks == 0 || startTicksOf(dir) != started.startTicks) return;
    // With its children, by force.
    QMap<qint64, qint64> parents;
    for (const QString& name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool numeric = false;
      const qint64 pid = name.toLongLong(&numeric);
      if (numeric) parents.insert(pid, parentOf(proc.filePath(name)));
    }
    QList<qint64> doomed{started.pid};
    for (qsizetype i = 0; i < doomed.size(); ++i) {
      for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        if (it.value() == doomed.at(i) && !doomed.contains(it.key())) doomed << it.key();
      }
    }
    for (const qint64 pid : doomed) {
      if (::kill(static_cast<pid_t>(pid), SIGKILL) != 0 && errno != ESRCH) {
        VnLogger::error(u"ServerManager: _killMcpByName taskkill failed, exitCode="_s + QString::number(errno) +
                        u", stderr="_s + QString::fromLocal8Bit(std::strerror(errno)));
      }
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"ServerManager: _killMcpByName failed: "_s + QString::fromUtf8(error.what()));
  }
}
