// The MCP server program's side of ServerManager: install, start, stop and the sweep of copies
// left by earlier runs.
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QMap>

#include <qcoro/qcorotimer.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "pexa_path_define.h"
#include "server_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kStreamableArgument = u"-transport=streamable_http"_s;

QList<QByteArray> commandLineOf(const QString& procDir) {
  QFile file(procDir + u"/cmdline"_s);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray text = file.read(64 * 1024);
  if (text.endsWith('\0')) text.chop(1);
  return text.split('\0');
}

qint64 parentOf(const QString& procDir) {
  QFile file(procDir + u"/stat"_s);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QByteArray stat = file.read(4096);
  // "pid (comm) state ppid ...": the name may hold blanks and brackets, so read after the last ")".
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0) return -1;
  const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
  return fields.size() > 1 ? fields.at(1).toLongLong() : -1;
}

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

}  // namespace

QString ServerManager::getMcpFullPath() {
  const QString folder = _options.programFolder();
  QDir().mkpath(folder);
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

  auto* process = new QProcess;
  process->setProgram(path);
  process->setArguments({kStreamableArgument, u"-host=127.0.0.1"_s, u"-port="_s + QString::number(port)});
  // The program's output is not used.
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  process->start();
  // The start itself waits for the program's exec; this only reads its outcome.
  const bool started = process->waitForStarted(10'000);
  if (!started) {
    VnLogger::error(u"ServerManager: Failed to launch MCP server at "_s + PPathDefine::maskedPath(path) +
                    u", error: "_s + process->errorString());
    process->deleteLater();
    co_return 5002;
  }
  _mcpProcess = process;
  _mcpPort = port;
  std::weak_ptr<ServerManager> weak = weak_from_this();
  QObject::connect(process, &QProcess::finished, process, [weak, process, port](int code, QProcess::ExitStatus) {
    VnLogger::info(u"ServerManager: MCP server exited with code "_s + QString::number(code));
    if (const std::shared_ptr<ServerManager> self = weak.lock()) {
      if (self->_mcpProcess == process && self->_mcpPort == port) {
        self->_mcpProcess.clear();
        self->_mcpPort.reset();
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
  } catch (const std::exception& error) {
    VnLogger::error(u"ServerManager: stopMcpServer failed: "_s + QString::fromUtf8(error.what()));
    co_return 5003;
  }
  co_return 0;
}

void ServerManager::_killMcpByName() {
  try {
    const uid_t me = ::getuid();
    const qint64 self = ::getpid();
    QMap<qint64, qint64> parents;
    QList<qint64> matches;
    const QDir proc(_options.procRoot);
    for (const QString& name : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      bool numeric = false;
      const qint64 pid = name.toLongLong(&numeric);
      if (!numeric || pid == self) continue;
      const QString dir = proc.filePath(name);
      struct stat info {};
      if (::stat(QFile::encodeName(dir).constData(), &info) != 0 || info.st_uid != me) continue;
      parents.insert(pid, parentOf(dir));
      const QList<QByteArray> argv = commandLineOf(dir);
      // The program itself, or an interpreter running it (a script copy of it).
      const bool named = (!argv.isEmpty() && QFileInfo(QString::fromLocal8Bit(argv.at(0))).fileName() == kMcpExecutable) ||
                         (argv.size() > 1 && QFileInfo(QString::fromLocal8Bit(argv.at(1))).fileName() == kMcpExecutable);
      bool streamable = false;
      for (const QByteArray& argument : argv) streamable = streamable || argument.contains(kStreamableArgument.toUtf8());
      if (named && streamable) matches << pid;
    }
    // Each match with its children, by force.
    QList<qint64> doomed = matches;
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
