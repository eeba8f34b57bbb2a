#include "vnp2p_telemetry_handler.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QVariantMap>

#include <qcoro/qcoroprocess.h>

#include <exception>

#include "child_descriptors.h"
#include "exception_text.h"
#include "helper_programs.h"
#include "shell_helper.h"
#include "download_helper.h"
#include "plug_upgrade_helper.h"
#include "vn_logger.h"
#include "web_socket_connect_helper.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<std::optional<ClientInfo>> pushChannelClientInfo() {
  auto ask = WebSocketConnectHelper::share().getClientInfo();
  std::optional<ClientInfo> info = co_await std::move(ask);
  co_return info;
}

QCoro::Task<bool> shellHelperCheckSign(QString path) {
  try {
    auto call = ShellHelper::checkSign(path);
    const bool signedHelper = co_await std::move(call);
    co_return signedHelper;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[Vnp2pTelemetry] [checkSign] no answer: "_s + QString::fromUtf8(error.what()));
  }
  co_return false;
}

QCoro::Task<std::optional<VNPublish>> updateServicePublication() {
  const PlugUpgradeHelper query(QString::fromLatin1(Vnp2pTelemetryHandler::kProductKey));
  auto check = query.checkUpgrade();
  std::optional<VNPublish> publication = co_await std::move(check);
  co_return publication;
}

QCoro::Task<> downloadWithHelper(QString url, QString path, QString md5, QString userAgent,
                                 std::function<void(qint64, qint64)> progress) {
  DownloadHelper downloader(std::move(progress), {{u"User-Agent"_s, userAgent}});
  auto download = downloader.download(std::move(url), std::move(path), std::move(md5));
  co_await std::move(download);
}

}  // namespace

TelemetryRequest TelemetryRequest::fromMessage(const vnp2ptelemetry::TelemetryCommand& command) {
  TelemetryRequest request;
  request.commandId = QString::fromStdString(command.commandid());
  request.reportUrl = QString::fromStdString(command.reporturl());
  request.packetCount = command.packetcount();
  for (const std::string& server : command.servers()) {
    request.servers << QString::fromStdString(server);
  }
  return request;
}

Vnp2pTelemetryHandler::Vnp2pTelemetryHandler(Vnp2pTelemetryEnvironment environment)
    : _environment(std::move(environment)) {
  if (!_environment.clientInfo) _environment.clientInfo = pushChannelClientInfo;
  if (!_environment.checkSign) _environment.checkSign = shellHelperCheckSign;
  if (!_environment.checkUpgrade) _environment.checkUpgrade = updateServicePublication;
  if (!_environment.download) _environment.download = downloadWithHelper;
  if (!_environment.userAgent) _environment.userAgent = [] { return QString(); };
}

QString Vnp2pTelemetryHandler::getExecutablePath() const {
  if (_environment.executablePath) return _environment.executablePath();
  return vn::platform::installedProgramPath(u"p2ptelemetry.exe"_s);
}

QStringList Vnp2pTelemetryHandler::telemetryArguments(const TelemetryRequest& request,
                                                      const ClientInfo& client) {
  const QByteArray token = QString(client.clientId + u":"_s + client.secret).toLatin1().toBase64();
  return {u"-n"_s, QString::number(request.packetCount),
          u"-i"_s, request.commandId,
          u"-c"_s, client.clientId,
          u"-r"_s, request.reportUrl,
          u"-s"_s, request.servers.join(u','),
          u"-t"_s, QString::fromLatin1(token)};
}

void Vnp2pTelemetryHandler::onTelemetryCommand(const vnp2ptelemetry::TelemetryCommand& command) {
  // The task runs to its end on its own; nothing waits for it.
  handle(TelemetryRequest::fromMessage(command));
}

QCoro::Task<> Vnp2pTelemetryHandler::handle(TelemetryRequest request) {
  // Keeps the handler alive while the command runs when it is shared (as the push channel holds it).
  const std::shared_ptr<Vnp2pTelemetryHandler> keep = weak_from_this().lock();
  std::exception_ptr failure;
  try {
    auto run = _execTelemetry(std::move(request));
    co_await std::move(run);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    // No stack trace exists for a rethrown C++ error; the error text stands alone.
    VnLogger::error(u"[Vnp2pTelemetry] [onTelemetryCommand] execute failed: "_s + vn::tool::exceptionText(failure));
  }
}

QCoro::Task<> Vnp2pTelemetryHandler::_execTelemetry(TelemetryRequest request) {
  const QString path = getExecutablePath();
  VnLogger::debug(u"VNP2P Telemetry execute path: "_s + path);
  auto askClient = _environment.clientInfo();
  const std::optional<ClientInfo> client = co_await std::move(askClient);
  if (!client) {
    VnLogger::warning(u"[Vnp2pTelemetry] [_execTelemetry] client info not ready"_s);
    co_return;
  }
  if (!QFileInfo::exists(path)) {
    auto fetch = _checkAndDownloadTelemetryClient(path);
    const bool present = co_await std::move(fetch);
    if (!present) {
      VnLogger::error(u"[Vnp2pTelemetry] [_execTelemetry] telemetry client unavailable, abort"_s);
      co_return;
    }
  }
  // Checked before every run, freshly downloaded or not.
  auto check = _environment.checkSign(path);
  const bool signOk = co_await std::move(check);
  if (!signOk) {
    VnLogger::error(u"[Vnp2pTelemetry] [_execTelemetry] sign check failed: "_s + path);
    co_return;
  }
  QProcess process;
  vn::keepOnlyNamedDescriptors(process);
  auto start = qCoro(process).start(path, telemetryArguments(request, *client),
                                    QIODevice::ReadOnly, std::chrono::milliseconds{-1});
  const bool started = co_await std::move(start);
  if (!started) {
    VnLogger::error(u"[Vnp2pTelemetry] [_execTelemetry] run error: "_s + process.errorString());
    co_return;
  }
  auto finish = qCoro(process).waitForFinished(std::chrono::milliseconds{-1});
  co_await std::move(finish);
  const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
  const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
  if (process.exitStatus() != QProcess::NormalExit) {
    VnLogger::error(u"[Vnp2pTelemetry] [_execTelemetry] run error: "_s + process.errorString());
  } else if (process.exitCode() != 0) {
    VnLogger::error(u"[Vnp2pTelemetry] [_execTelemetry] failed: "_s + errors);
  } else {
    VnLogger::debug(u"[Vnp2pTelemetry] [_execTelemetry] success: "_s + output);
  }
}

QCoro::Task<bool> Vnp2pTelemetryHandler::_checkAndDownloadTelemetryClient(QString path) {
  auto check = _environment.checkUpgrade();
  const std::optional<VNPublish> publication = co_await std::move(check);
  if (!publication || !publication->version || publication->version->downloadurl.isEmpty()) {
    VnLogger::warning(
        u"[Vnp2pTelemetry] [_checkAndDownloadTelemetryClient] no publish info for VN_P2PTELEMETRY_WINDOWS_X64"_s);
    co_return false;
  }
  std::exception_ptr failure;
  try {
    auto download = _environment.download(
        publication->version->downloadurl, path, publication->version->md5, _environment.userAgent(),
        [](qint64 received, qint64 total) {
          VnLogger::debug(u"[Vnp2pTelemetry] [_checkAndDownloadTelemetryClient] download progress "_s +
                          QString::number(received) + u"/"_s + QString::number(total));
        });
    co_await std::move(download);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    VnLogger::error(u"[Vnp2pTelemetry] [_checkAndDownloadTelemetryClient] download failed: "_s +
                    vn::tool::exceptionText(failure));
    co_return false;
  }
  // A program fetched for this platform runs only once it may be executed; the signature check
  // before each run still decides whether it does.
  QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
  VnLogger::info(u"[Vnp2pTelemetry] [_checkAndDownloadTelemetryClient] download succeed: "_s + path);
  co_return true;
}
