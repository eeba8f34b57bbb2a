#include "cloud_storage_process.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include "child_descriptors.h"
#include "cloud_disk_requests.h"
#include "ordered_json.h"
#include "p_http_error.h"
#include "pexa_safe_convert.h"
#include "rpc_server_manager.h"
#include "time_source.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::cloud_storage {

constexpr const char16_t* kDriverRegistryKey = u"SYSTEM\\CurrentControlSet\\Services\\WinFsp.Launcher";
constexpr qint64 kHelperStartDelayMs = 500;

QString nowMsText() { return QString::number(vn::toolkit::nowMs()); }

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

// A single-quoted script literal: quotes, backslashes and line breaks escaped.
QString scriptLiteral(const QString& text) {
  QString escaped;
  escaped.reserve(text.size() + 2);
  escaped += u'\'';
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'\\': escaped += u"\\\\"_s; break;
      case u'\'': escaped += u"\\'"_s; break;
      case u'"': escaped += u"\\\""_s; break;
      case u'\n': escaped += u"\\n"_s; break;
      case u'\r': escaped += u"\\r"_s; break;
      case 0x2028: escaped += u"\\u2028"_s; break;
      case 0x2029: escaped += u"\\u2029"_s; break;
      default: escaped += c;
    }
  }
  escaped += u'\'';
  return escaped;
}

// An integer of a service request: a number or a decimal text; anything else 0.
qint64 requestInt(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) {
    bool ok = false;
    const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
  }
  return vn::tool::isNumber(value) ? pexaSafeInt(value) : 0;
}

}  // namespace vn::cloud_storage

using namespace vn::cloud_storage;

CloudStorageProcess::CloudStorageProcess(std::shared_ptr<ICloudStorageEnvironment> environment,
                                         std::shared_ptr<ICloudStoragePlatform> platform)
    : _environment(std::move(environment)), _platform(std::move(platform)) {}

CloudStorageProcess::~CloudStorageProcess() { stopRcCloneProc(); }

QCoro::Task<void> CloudStorageProcess::openCloudStorageSwitch(QVariantMap data, StatusCallback callback) {
  if (_environment->getConfig(u"cloud_disk_guide"_s, u"base"_s, u"0"_s) == u"0"_s) {
    _environment->showGuideDialog(QString(), 400, 456);
    _environment->setConfig(u"cloud_disk_guide"_s, u"base"_s, u"1"_s);
  }
  setCloudKey(data, std::move(callback));
  if (isOpen) {
    bool allowed = false;
    try {
      auto check = _environment->singleStatusConnectCheck();
      allowed = co_await std::move(check);
    } catch (const std::exception& error) {
      VnLogger::error(u"[cloud_storage_process][openCloudStorageSwitch] check cloud storage single point failed: "_s +
                      errorText(error));
    }
    if (allowed) {
      auto open = openFeatureKey();
      co_await std::move(open);
    }
  } else {
    auto close = setCloudDiskStatus(false);
    co_await std::move(close);
  }
}

void CloudStorageProcess::setCloudKey(const QVariantMap& data, StatusCallback callback) {
  if (data.isEmpty()) {
    return;
  }
  if (data.contains(u"key"_s)) {
    key = vn::tool::textForm(data.value(u"key"_s));
  }
  if (data.contains(u"isOpen"_s)) {
    isOpen = pexaSafeBool(data.value(u"isOpen"_s));
  }
  _statusCallback = std::move(callback);
}

QCoro::Task<void> CloudStorageProcess::openFeatureKey() {
  if (key != u"cloudStorage"_s) {
    co_return;
  }
  if (!isOpen) {
    auto close = setCloudDiskStatus(false);
    co_await std::move(close);
    co_return;
  }
  if (isInstallCloudDiskDrive()) {
    auto open = openCloudStorage();
    co_await std::move(open);
  } else {
    requestDriverDownload();
  }
}

bool CloudStorageProcess::isInstallCloudDiskDrive() {
  try {
    return _platform->machineRegistryKeyExists(QString::fromUtf16(kDriverRegistryKey)) &&
           QFileInfo::exists(_environment->driverFilePath());
  } catch (...) {
    return false;
  }
}

void CloudStorageProcess::requestDriverDownload() {
  _environment->downloadBinaryFile(u"winfsp.msi"_s, u"0.0.0"_s, u"driver/winfsp"_s, true);
}

QCoro::Task<void> CloudStorageProcess::cloudStorageInstallCompleteProcess() {
  if (clientDisk) {
    auto connect = connectWebDav();
    co_await std::move(connect);
  } else {
    auto open = openCloudStorage();
    co_await std::move(open);
  }
}

QCoro::Task<void> CloudStorageProcess::openCloudStorage() {
  try {
    auto call = VNHttp::share().fire(std::make_shared<GetCloudDiskRequest>());
    const PHttpResponse response = co_await std::move(call);
    if (!info.dataParse(response.data)) {
      co_return;
    }
  } catch (const PHttpError& error) {
    VnLogger::error(u"[cloud_storage_process][openCloudStorage] get clodu disk info error: "_s + error.toString());
    co_return;
  }
  url = _environment->cloudfilesLoginUrl();
  if (!info.username.isEmpty() && !info.password.isEmpty()) {
    clientDisk = false;
    auto connect = connectWebDav();
    co_await std::move(connect);
    co_return;
  }
  auto ask = _environment->windowClientId();
  const QString clientId = co_await std::move(ask);
  auto token = getCloudDiskTokenInfo(clientId);
  co_await std::move(token);
}

QCoro::Task<void> CloudStorageProcess::getCloudDiskTokenInfo(QString clientId) {
  auto request = std::make_shared<GetCloudDiskTokenRequest>();
  request->clientId = clientId;
  request->toIsWrite = true;
  try {
    auto call = VNHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(call);
    if (!info.tokenDataParse(response.data)) {
      co_return;
    }
  } catch (const PHttpError& error) {
    VnLogger::error(u"[cloud_storage_process][openCloudStorage] get clodu disk token error: "_s + error.toString());
    co_return;
  }
  clientDisk = false;
  auto connect = connectWebDav();
  co_await std::move(connect);
}

bool CloudStorageProcess::isWin7OrAbove() {
  static const QRegularExpression pair(u"(\\d+)\\.(\\d+)"_s);
  const QRegularExpressionMatch match = pair.match(_platform->osVersionText());
  if (!match.hasMatch()) {
    return false;
  }
  const int major = match.captured(1).toInt();
  const int minor = match.captured(2).toInt();
  return major > 6 || (major == 6 && minor >= 1);
}

QCoro::Task<void> CloudStorageProcess::connectWebDav() {
  if (!isWin7OrAbove()) {
    co_return;
  }
  if (_environment->isConnect()) {
    const QString fallback = nowMsText();
    fs = _environment->getConfig(u"rclone_fs"_s, u"base"_s, fallback);
    if (fs == fallback) {
      _environment->setConfig(u"rclone_fs"_s, u"base"_s, fs);
    }
  }
  auto connect = startConnect();
  co_await std::move(connect);
}

QCoro::Task<void> CloudStorageProcess::startConnect() {
  try {
    if (!driveChosen) {
      driveChosen = true;
      const uint32_t mask = _platform->logicalDriveMask();
      int letter = -1;
      for (int bit = 2; bit <= 25; ++bit) {
        if ((mask & (1u << bit)) == 0) {
          letter = bit;
          break;
        }
      }
      if (letter < 0) {
        driveChosen = false;
        co_return;
      }
      mountPoint = QString(QChar(u'A' + letter)) + u':';
    }
    if (helperStarted) {
      auto interact = rcCloneInteractive();
      co_await std::move(interact);
    } else {
      auto start = startRcCloneProc();
      // Only a helper that really runs is waited for; a later switch starts it then.
      helperStarted = co_await std::move(start);
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[cloud_storage_process][startConnect] start connect rc clone error: "_s + errorText(error));
    driveChosen = false;
    isOpen = false;
  }
}

QCoro::Task<bool> CloudStorageProcess::startRcCloneProc() {
  if (!_environment->isConnect()) {
    co_return false;
  }
  serviceId = RpcServerManager::instance().startRpcServer(weak_from_this());
  auto wait = vn::toolkit::sleepFor(kHelperStartDelayMs);
  co_await std::move(wait);
  auto process = std::make_unique<QProcess>();
  process->setProgram(_environment->helperProgram());
  process->setArguments({u"--mod=rcloneserver"_s});
  process->setWorkingDirectory(_environment->helperWorkingDir());
  vn::keepOnlyNamedDescriptors(*process);
  process->start();
  if (!process->waitForStarted(5000)) {
    VnLogger::error(u"[cloud_storage_process][startRcCloneProc] start rclone server fail: "_s + process->errorString());
    co_return false;
  }
  _process = std::move(process);
  co_return true;
}

void CloudStorageProcess::sendCommand(const QCborMap& command) {
  RpcServerManager::instance().sendData(serviceId, QString::fromUtf8(vn::tool::orderedJson(QCborValue(command))));
}

QCoro::Task<void> CloudStorageProcess::rcCloneInteractive() {
  try {
    sendCommand(QCborMap{{u"command"_s, u"cachedir/set"_s}, {u"dir"_s, getCacheDir()}});
    sendCommand(QCborMap{{u"command"_s, u"useragent/set"_s}, {u"userAgent"_s, _environment->userAgent()}});
    const QString user = clientDisk ? username : info.username;
    const QString secret = clientDisk ? password : info.password;
    const qint64 size = clientDisk ? totalSize : info.totalSize;
    const bool asReadOnly = clientDisk ? readOnly : info.isWrite != 1;
    if (key.isEmpty()) {
      key = nowMsText();
    }
    sendCommand(QCborMap{{u"command"_s, u"mount/mount"_s},
                         {u"fs"_s, fs},
                         {u"url"_s, url},
                         {u"password"_s, secret},
                         {u"username"_s, user},
                         {u"mountPoint"_s, mountPoint},
                         {u"volumeName"_s, u"TarvelCloud"_s},
                         {u"cacheMode"_s, 2},
                         {u"diskSpaceTotalSize"_s, size},
                         {u"readOnly"_s, asReadOnly},
                         {u"key"_s, key}});
    _environment->setConfig(u"local_cloud_disk"_s, u"base"_s, u"1"_s);
    if (_statusCallback) {
      _statusCallback(isOpen);
    }
    if (showNotice) {
      showNotice = false;
      _environment->openNoticeWindow(u"cloudDisk_Controlled"_s, u"cloudDiskControlledView"_s,
                                     {{u"clientIdx"_s, _environment->mainClientIndex()},
                                      {u"index"_s, clientIndex},
                                      {u"cloudDiskDriveName"_s, mountPoint}});
    }
    mounted = true;
    auto upload = uploadCloudStorageStatus(true);
    co_await std::move(upload);
  } catch (const std::exception& error) {
    VnLogger::error(u"[cloud_storage_process][rcCloneInteractive] rc clone interactive error: "_s + errorText(error));
  }
}

QCoro::Task<void> CloudStorageProcess::startCloudSwitch() {
  if (_statusCallback && !isOpen) {
    _statusCallback(true);
  }
  co_return;
}

QString CloudStorageProcess::getCacheDir() {
  if (_environment->isConnect()) {
    const QString stored = _environment->getConfig(u"cloud_disk_cache_dir"_s, u"base"_s, QString());
    if (!stored.isEmpty()) {
      return stored;
    }
  }
  const QString local = _environment->localAppDataFolder();
  if (local.isEmpty()) {
    return {};
  }
  const QString folder = QDir::cleanPath(local + u"/rclone"_s);
  _environment->setConfig(u"cloud_disk_cache_dir"_s, u"base"_s, folder);
  return folder;
}

void CloudStorageProcess::disconnectWebDav() {
  if (!driveChosen) {
    return;
  }
  driveChosen = false;
  isOpen = false;
  sendCommand(QCborMap{{u"command"_s, u"mount/unmount"_s}, {u"mountPoint"_s, mountPoint}});
  RpcServerManager::instance().stopRpcServer(serviceId);
  if (_statusCallback && !clientDisk) {
    _statusCallback(false);
  }
  mountPoint.clear();
}

void CloudStorageProcess::stopRcCloneProc() {
  if (!_process) {
    return;
  }
  _process->kill();
  _process->waitForFinished(3000);
  _process.reset();
  helperStarted = false;
}

QCoro::Task<void> CloudStorageProcess::setCloudDiskStatus(bool open) {
  if (open) {
    auto connect = startConnect();
    co_await std::move(connect);
    co_return;
  }
  disconnectWebDav();
  stopRcCloneProc();
  auto upload = uploadCloudStorageStatus(false);
  co_await std::move(upload);
  mounted = false;
}

void CloudStorageProcess::sendCloudDiskStatus() {
  if (_statusCallback) {
    _statusCallback(false);
  }
}

QCoro::Task<void> CloudStorageProcess::cleanCloudStorage() {
  disconnectWebDav();
  sendCloudDiskStatus();
  stopRcCloneProc();
  auto upload = uploadCloudStorageStatus(false);
  co_await std::move(upload);
}

QCoro::Task<void> CloudStorageProcess::uploadCloudStorageStatus(bool open) {
  const QString clientId = _environment->clientId();
  const QString remoteId = _environment->loginRemoteId();
  const QString name = _environment->loginName();
  try {
    auto call = VNHttp::share().fire(std::make_shared<UploadCloudDiskStatusRequest>(clientId, open, remoteId, name));
    co_await std::move(call);
    // The client id and host name are this PC's, not the account's: they may be logged.
    VnLogger::info(u"[cloud_storage_process][uploadCloudStorageStatus] upload cloud disk status success:client id:"_s +
                   clientId + u", remoteId:"_s + remoteId + u", name:"_s + name + u", isOpen:"_s +
                   (open ? u"1"_s : u"0"_s));
  } catch (const PHttpError& error) {
    VnLogger::error(u"[cloud_storage_process][uploadCloudStorageStatus] upload cloud disk status error: "_s + error.toString());
  }
}
