#include "nabbit_process_manager.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

#include <exception>

#include "nabbit_exception.h"
#include "pexa_path_define.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kProcessTag = u"[nabbit_process_manager] [startNabbit] "_s;
constexpr int kHttpBase = 19769;
constexpr int kWsBase = 19779;
constexpr int kGatewayBase = 19789;

// A JSON string literal of `text`, quotes included.
QString jsonString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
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
  publish(NabbitProcessState::starting);
  _params = StartParams{clientApi, clientId, lang, llmgwBaseUrl, theme, userAgent, userId};
  try {
    const int httpPort = _findAvailablePort(kHttpBase, {}, _portSpan);
    const int wsPort = _findAvailablePort(kWsBase, {httpPort}, _portSpan);
    const int gatewayPort = _findAvailablePort(kGatewayBase, {httpPort, wsPort}, _portSpan);
    _info = NabbitInfo{wsPort, QUuid::createUuid().toString(QUuid::WithoutBraces)};
    const QString folder = programFolder();
    const QString exe = getExePath(folder);
    if (!QFileInfo(exe).isFile()) throw NabbitException(QString(u"Nabbit executable does not exist: "_s + exe).toStdString());
    VnLogger::debug(kProcessTag + u"Start Nabbit, http: "_s + QString::number(httpPort) + u", ws: "_s +
                    QString::number(wsPort) + u", gateway: "_s + QString::number(gatewayPort));
    const QString data = dataArgument(_params);
    const QStringList arguments{u"--theme"_s,        theme,
                                u"--lang"_s,         lang,
                                u"--http-port"_s,    QString::number(httpPort),
                                u"--ws-port"_s,      QString::number(wsPort),
                                u"--gateway-port"_s, QString::number(gatewayPort),
                                u"--auth-token"_s,   _info->authToken,
                                u"--data"_s,         data};
    VnLogger::info(kProcessTag + u"--data config: "_s + data);
    auto* process = new QProcess(this);
    process->setProgram(exe);
    process->setArguments(arguments);
    process->setWorkingDirectory(folder);
    // The agent's console output is never read: it goes nowhere, so no pipe can fill up.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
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
  // A late end of an earlier agent leaves a newer one alone.
  if (process == _process) {
    _process.clear();
    _info.reset();
  }
  process->deleteLater();
  publish(NabbitProcessState::stopped);
  if (_restartPending) {
    _restartPending = false;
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
}

QCoro::Task<> NabbitProcessManager::stopNabbit() {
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
