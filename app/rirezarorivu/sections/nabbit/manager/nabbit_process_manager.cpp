#include "nabbit_process_manager.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <exception>

#include "child_descriptors.h"
#include "nabbit_exception.h"
#include "pexa_path_define.h"
#include "multiwindow/runtime_dir.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kProcessTag = u"[nabbit_process_manager] [startNabbit] "_s;
// The pause before the first restart of an agent that ended by itself; doubled for each next one.
constexpr qint64 kFirstRestartDelayMs = 1000;

// A JSON string literal of `text`, quotes included.
QString jsonString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The start's token in a file only this user can read, in the user's private runtime folder: a
// command line is readable by every local user, so "--auth-token" names this file, not the token.
// The file lives as long as `owner` (the agent's process object).
QString writeTokenFile(const QString& token, QObject* owner) {
  QString why;
  const QString folder = vn::toolkit::ensureRuntimeDir(&why);
  if (folder.isEmpty()) throw NabbitException(QString(u"no private folder for the token: "_s + why).toStdString());
  auto* file = new QTemporaryFile(folder + u"/nabbit-auth-XXXXXX"_s, owner);
  if (!file->open() || !file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file->write(token.toUtf8()) != token.toUtf8().size() || !file->flush()) {
    const QString error = file->errorString();
    delete file;
    throw NabbitException(QString(u"cannot write the token file: "_s + error).toStdString());
  }
  file->close();
  return file->fileName();
}

// The agent reads its members in this order, so the object is written by hand (a JSON object
// of Qt's sorts its keys).
QString dataArgument(const NabbitProcessManager::StartParams& params) {
  const QString json = u"{\"user_id\":"_s + jsonString(params.userId) + u",\"client_id\":"_s +
                       jsonString(params.clientId) + u",\"client_api\":"_s + jsonString(params.clientApi) +
                       u",\"user_agent\":"_s + jsonString(params.userAgent) + u",\"llmgw_base_url\":"_s +
                       jsonString(params.llmgwBaseUrl) + u"}"_s;
  return QString::fromLatin1(json.toUtf8().toBase64());
}

}  // namespace

NabbitProcessManager::NabbitProcessManager() = default;

NabbitProcessManager::~NabbitProcessManager() {
  cancelRestart();
  // The running agent and any killed one not yet reaped end with the manager.
  for (QProcess* process : findChildren<QProcess*>()) {
    process->disconnect(this);
    process->kill();
    process->waitForFinished(3000);
  }
}

NabbitProcessManager& NabbitProcessManager::share() {
  static NabbitProcessManager* manager = new NabbitProcessManager;  // lives as long as the app
  return *manager;
}

QString NabbitProcessManager::getNabbitTopDirPath() { return QDir(PPathDefine::getNabbitDir()).filePath(u"Nabbit"_s); }

QString NabbitProcessManager::getExePath(const QString& folder) { return QDir(folder).filePath(u"Nabbit.exe"_s); }

QString NabbitProcessManager::getVersionFilePath(const QString& folder) {
  return QDir(QDir(folder).filePath(u"resources"_s)).filePath(u"version.json"_s);
}

QString NabbitProcessManager::programFolder() const {
  return _programFolderForTest.isEmpty() ? getNabbitTopDirPath() : _programFolderForTest;
}

int NabbitProcessManager::_findAvailablePort(int base, const QSet<int>& exclude, int span) {
  for (int offset = 0; offset < span; ++offset) {
    const int candidate = base + offset;
    if (exclude.contains(candidate)) continue;
    if (candidate < 1 || candidate > 65535) continue;
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHost, static_cast<quint16>(candidate))) {
      probe.close();
      return candidate;
    }
  }
  throw NabbitException("Cannot find available port");
}

void NabbitProcessManager::publish(NabbitProcessState state) { Q_EMIT stateChanged(state); }

QCoro::Task<NabbitInfo> NabbitProcessManager::startNabbit(QString clientApi, QString clientId, QString lang,
                                                          QString llmgwBaseUrl, QString theme, QString userAgent,
                                                          QString userId) {
  if (_process && _info) {
    const NabbitInfo running = *_info;
    co_return running;
  }
  // A start from outside (not the manager's own restart) gives the agent its restarts anew.
  if (!_selfRestart) {
    _unaskedRestarts = 0;
    cancelRestart();
  }
  _selfRestart = false;
  publish(NabbitProcessState::starting);
  _params = StartParams{clientApi, clientId, lang, llmgwBaseUrl, theme, userAgent, userId};
  try {
    const int httpPort = _findAvailablePort(_httpBase, {}, _portSpan);
    const int wsPort = _findAvailablePort(_wsBase, {httpPort}, _portSpan);
    const int gatewayPort = _findAvailablePort(_gatewayBase, {httpPort, wsPort}, _portSpan);
    _info = NabbitInfo{wsPort, QUuid::createUuid().toString(QUuid::WithoutBraces)};
    const QString folder = programFolder();
    const QString exe = getExePath(folder);
    if (!QFileInfo(exe).isFile()) throw NabbitException(QString(u"Nabbit executable does not exist: "_s + exe).toStdString());
    VnLogger::debug(kProcessTag + u"Start Nabbit, http: "_s + QString::number(httpPort) + u", ws: "_s +
                    QString::number(wsPort) + u", gateway: "_s + QString::number(gatewayPort));
    const QString data = dataArgument(_params);
    auto* process = new QProcess(this);
    QString tokenFile;
    try {
      tokenFile = writeTokenFile(_info->authToken, process);
    } catch (...) {
      delete process;
      throw;
    }
    const QStringList arguments{u"--theme"_s,        theme,
                                u"--lang"_s,         lang,
                                u"--http-port"_s,    QString::number(httpPort),
                                u"--ws-port"_s,      QString::number(wsPort),
                                u"--gateway-port"_s, QString::number(gatewayPort),
                                u"--auth-token"_s,   tokenFile,
                                u"--data"_s,         data};
    VnLogger::info(kProcessTag + u"--data config: "_s + data);
    process->setProgram(exe);
    process->setArguments(arguments);
    process->setWorkingDirectory(folder);
    // The agent's console output is never read: it goes nowhere, so no pipe can fill up.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // None of the app's own descriptors (sockets, shared memory, logs) reaches the agent.
    vn::keepOnlyNamedDescriptors(*process);
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
      onProcessEnded(process, status == QProcess::NormalExit ? exitCode : -1);
    });
    process->start();
    if (!process->waitForStarted(10000)) {
      const QString why = process->errorString();
      process->disconnect(this);
      process->deleteLater();
      throw NabbitException(why.toStdString());
    }
    _process = process;
    publish(NabbitProcessState::running);
    VnLogger::debug(kProcessTag + u"Nabbit started successfully, process id: "_s + QString::number(process->processId()));
    const NabbitInfo started = *_info;
    co_return started;
  } catch (const std::exception& error) {
    const QString text = QString::fromUtf8(error.what());
    VnLogger::error(kProcessTag + u"Start failed: "_s + text);
    _process.clear();
    _info.reset();
    publish(NabbitProcessState::error);
    throw NabbitException(QString(u"Failed to start Nabbit: "_s + text).toStdString());
  }
}

void NabbitProcessManager::onProcessEnded(QProcess* process, int exitCode) {
  VnLogger::debug(kProcessTag + u"Nabbit process exited, process id: "_s + QString::number(process->processId()) +
                  u", exitCode: "_s + QString::number(exitCode));
  Q_EMIT exited(exitCode);
  // A late end of an earlier agent leaves a newer one alone. The current one ending while still
  // held was not stopped by anyone (a stop lets go of the handle first).
  const bool current = process == _process;
  if (current) {
    _process.clear();
    _info.reset();
  }
  process->deleteLater();
  publish(NabbitProcessState::stopped);
  if (_restartPending) {
    _restartPending = false;
    _selfRestart = true;
    startWithLastParams();
    return;
  }
  if (current) restartUnasked(exitCode);
}

void NabbitProcessManager::startWithLastParams() {
  const StartParams p = _params;
  [](NabbitProcessManager* self, StartParams params) -> QCoro::Task<> {
    try {
      QCoro::Task<NabbitInfo> starting = self->startNabbit(params.clientApi, params.clientId, params.lang,
                                                           params.llmgwBaseUrl, params.theme, params.userAgent,
                                                           params.userId);
      co_await std::move(starting);
    } catch (const std::exception&) {
      // Logged and published by the start itself; nobody waits for an automatic restart.
    }
  }(this, p);
}

void NabbitProcessManager::restartUnasked(int exitCode) {
  if (_unaskedRestarts >= kMaxUnaskedRestarts) {
    VnLogger::error(u"[nabbit_process_manager] [restartUnasked] Nabbit ended by itself "_s +
                    QString::number(_unaskedRestarts + 1) + u" times, exit code "_s + QString::number(exitCode) +
                    u": not restarted"_s);
    Q_EMIT endedUnasked(exitCode, false);
    return;
  }
  const qint64 delay = kFirstRestartDelayMs << _unaskedRestarts;
  ++_unaskedRestarts;
  VnLogger::warning(u"[nabbit_process_manager] [restartUnasked] Nabbit ended by itself, exit code "_s +
                    QString::number(exitCode) + u": restart "_s + QString::number(_unaskedRestarts) + u" in "_s +
                    QString::number(delay) + u" ms"_s);
  Q_EMIT endedUnasked(exitCode, true);
  cancelRestart();
  _restartTimer = vn::toolkit::singleShot(delay, [this] {
    // Someone started or stopped the agent meanwhile: that start stands.
    if (_process) return;
    _selfRestart = true;
    startWithLastParams();
  });
}

void NabbitProcessManager::cancelRestart() {
  if (_restartTimer) _restartTimer->cancel();
  _restartTimer.reset();
}

QCoro::Task<> NabbitProcessManager::stopNabbit() {
  // A stop asked for ends a pending restart too.
  cancelRestart();
  if (!_process) co_return;
  QPointer<QProcess> process = _process;
  _process.clear();
  _info.reset();
  // Killed at once; its end still reaches the exit handler.
  process->kill();
  publish(NabbitProcessState::stopped);
  co_return;
}

void NabbitProcessManager::dispose() {
  QCoro::Task<> stopping = stopNabbit();
  Q_UNUSED(stopping)
}
