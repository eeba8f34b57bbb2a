#include "file_link_policy.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

#include <exception>
#include <stdexcept>
#include <variant>

#include "remote_file_service.h"
#include "upload_data_storage.h"
#include "upload_log_data_manager.h"
#include "vn_core_link_base_interface.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Property 0 of the file feature: how the data connection was made.
constexpr qint32 kDataConnectTypeProperty = 0;
// Property 1: the connection details the session report keeps.
constexpr qint32 kConnectInfoProperty = 1;

QString probeFlagText(bool value) { return value ? u"true"_s : u"false"_s; }

// A property of the file feature as text, none when it is not text.
std::optional<QString> textProperty(RemoteFileService* service, qint32 property) {
  if (service == nullptr) return std::nullopt;
  const std::optional<ServicePropertyValue> value = service->getPropertyData(property);
  if (!value || !std::holds_alternative<QString>(*value)) return std::nullopt;
  return std::get<QString>(*value);
}

QJsonObject decodeObject(const QString& text) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) throw std::runtime_error(error.errorString().toStdString());
  if (!document.isObject()) throw std::runtime_error("not a JSON object");
  return document.object();
}

}  // namespace

FileLinkPolicy::FileLinkPolicy(std::shared_ptr<RemoteFileService> fileService, QString remoteId,
                               PluginConnectSourceType sourceType, Decrypt decrypt, QObject* parent)
    : QObject(parent),
      _fileService(std::move(fileService)),
      _remoteId(std::move(remoteId)),
      _sourceType(sourceType),
      _decrypt(std::move(decrypt)) {
  if (!_decrypt) _decrypt = [](const QString& cipher) { return ExtensionEncryptOnString::decrypt(cipher, true); };
}

FileLinkPolicy::~FileLinkPolicy() = default;

void FileLinkPolicy::start() {
  collectConnectP2PInfo();
  _applyMasterSpeedLimitFromAuth();
  _scheduleLinkProbe();
}

void FileLinkPolicy::dispose() { _probeTimer.reset(); }

void FileLinkPolicy::_applyMasterSpeedLimitFromAuth() {
  const qint64 cap = _readAuthFileSpeedLimit();
  if (cap > 0 && _fileService) {
    _fileService->controlFileSetSpeedLimit(static_cast<quint32>(cap));
    _fileService->controlFileEnableSpeedLimit(true);
    VnLogger::info(u"[file_link_policy] [_applyMasterSpeedLimitFromAuth] master limit: "_s + QString::number(cap));
    return;
  }
  VnLogger::info(u"[file_link_policy] [_applyMasterSpeedLimitFromAuth] no auth file limit, skip"_s);
}

void FileLinkPolicy::_disableMasterSpeedLimit() {
  if (_fileService) _fileService->controlFileEnableSpeedLimit(false);
  VnLogger::info(u"[file_link_policy] [_disableMasterSpeedLimit] master speed limit disabled"_s);
}

qint64 FileLinkPolicy::_readAuthFileSpeedLimit() const {
  const std::shared_ptr<VNHost> host = _fileService ? _fileService->host() : nullptr;
  if (!host || !host->expressInfo || !host->expressInfo->access || !host->expressInfo->access->server) return 0;
  const QString auth = host->expressInfo->access->server->auth;
  if (auth.isEmpty()) return 0;
  try {
    const QJsonObject object = decodeObject(_decrypt(auth));
    const QJsonValue cap = object.value(u"file"_s);
    return cap.isDouble() ? static_cast<qint64>(cap.toDouble()) : 0;
  } catch (const std::exception& error) {
    VnLogger::error(u"[file_link_policy] [_readAuthFileSpeedLimit] decode auth failed: "_s +
                    QString::fromUtf8(error.what()));
  }
  return 0;
}

void FileLinkPolicy::_scheduleLinkProbe() {
  _probeTimer.reset();
  // A fired one-shot timer is inactive, so it counts as forgotten; it is freed with the next
  // schedule or the policy, never from inside its own call.
  _probeTimer = vn::toolkit::singleShot(kLinkProbeDelayMs, [this] { _onLinkProbeCompleted(); });
}

void FileLinkPolicy::_onLinkProbeCompleted() {
  _isUdpP2p = _readIsUdpP2pConnect();
  _isLinkProbed = true;
  if (_isLinkProbed && _isUdpP2p) {
    _disableMasterSpeedLimit();
  } else {
    _applyMasterSpeedLimitFromAuth();
  }
  VnLogger::info(u"[file_link_policy] [_onLinkProbeCompleted] isUdpP2p: "_s + probeFlagText(_isUdpP2p) +
                 u", isForwardingChannel: "_s + probeFlagText(_isLinkProbed && !_isUdpP2p));
  Q_EMIT changed();
}

bool FileLinkPolicy::_readIsUdpP2pConnect() const {
  try {
    const std::optional<QString> text = textProperty(_fileService.get(), kDataConnectTypeProperty);
    if (!text) return false;
    const QJsonObject object = decodeObject(*text);
    if (object.value(u"isP2p"_s).toBool(false) != true) return false;
    const QJsonValue udp = object.value(u"isUdp"_s);
    return udp.isBool() && udp.toBool();
  } catch (const std::exception& error) {
    VnLogger::error(
        u"[file_link_policy] [_readIsUdpP2pConnect] failed to get property data for sDataConnectType: "_s +
        QString::fromUtf8(error.what()));
  }
  return false;
}

void FileLinkPolicy::collectConnectP2PInfo() {
  try {
    const std::optional<QString> text = textProperty(_fileService.get(), kConnectInfoProperty);
    if (!text) return;
    const QJsonObject details = decodeObject(*text);
    const QString key =
        _remoteId + u"-"_s + (_sourceType == PluginConnectSourceType::flashTransfer ? u"fileflash"_s : u"file"_s);
    if (const std::shared_ptr<UploadDataStorage> storage = UploadLogDataManager::instance().getInstance(key)) {
      storage->fileConnectionData = details;
    }
  } catch (const std::exception& error) {
    VnLogger::error(
        u"[file_link_policy] [collectConnectP2PInfo] failed to get property data for sDataConnectType: "_s +
        QString::fromUtf8(error.what()));
  }
}
