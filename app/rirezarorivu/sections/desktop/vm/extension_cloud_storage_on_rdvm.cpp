// Cloud mapping of the account's storage onto a Windows remote: the temporary account and the
// storage's size from the back end, the address from the main window, the mount through the core
// and the remote's answer.
#include "app_localizations.h"
#include "cloud_disk_requests.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "time_source.h"
#include "toast/pexa_toast.h"
#include "vn_host.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The core's mount values.
qint64 mountValue(CloudStoragePermissionMode mode) { return mode == CloudStoragePermissionMode::onlyDownload ? 4 : 2; }

QString enabledText(CloudStoragePermissionMode mode) {
  return mode == CloudStoragePermissionMode::onlyDownload ? l10n().rdOpenCloudStorageOnlyDownload()
                                                          : l10n().rdOpenCloudStorageModifyFiles();
}

qint64 lenientInteger(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) return qint64(value.toDouble());
  if (value.isString()) return value.toString().trimmed().toLongLong();
  return 0;
}

}  // namespace

QCoro::Task<> RemoteDesktopVM::getCloudStoragePara() {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  QCoro::Task<QVariant> asking = RemoteDesktopVMServices::instance().sendMessageToMain(u"getCloudStorageInfo"_s);
  const QVariant answer = co_await std::move(asking);
  if (answer.metaType() == QMetaType::fromType<QVariantMap>()) {
    cloudStorageUrl = answer.toMap().value(u"url"_s).toString();
  }
}

QCoro::Task<bool> RemoteDesktopVM::getCloudDiskTmpToken(bool write) {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  auto request = std::make_shared<GetCloudDiskTokenRequest>();
  request->toIsWrite = write;
  const auto record = host();
  if (record) {
    request->toClientId = record->clientIdText();
    if (isFastCodeControl()) {
      request->toFastcode = record->fastcode();
    } else {
      request->toRemoteId = record->remoteId();
    }
  }
  try {
    QCoro::Task<PHttpResponse> call = VNHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(call);
    const std::optional<QCborMap> json = response.jsonData();
    if (!json) co_return false;
    cloudDiskUser = json->value(u"username"_s).toString();
    cloudDiskPassword = json->value(u"password"_s).toString();
    co_return true;
  } catch (const std::exception& error) {
    VnLogger::error(u"[remote_desktop_vm] [getCloudDiskTmpToken] get tmp token exception:"_s +
                    QString::fromUtf8(error.what()));
  }
  co_return false;
}

QCoro::Task<bool> RemoteDesktopVM::getCloudDiskInfo() {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  try {
    QCoro::Task<PHttpResponse> call = VNHttp::share().fire(std::make_shared<GetCloudDiskRequest>());
    const PHttpResponse response = co_await std::move(call);
    const std::optional<QCborMap> json = response.jsonData();
    const QCborValue service = json ? json->value(u"service"_s) : QCborValue();
    if (!service.isMap()) co_return false;
    isCloudDiskInfoPending = false;
    cloudDiskTotalSize = lenientInteger(service.toMap().value(u"total_size"_s));
    co_return true;
  } catch (const std::exception&) {
  }
  co_return false;
}

QCoro::Task<> RemoteDesktopVM::getCloudStorageInfo(bool write) {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  QCoro::Task<> para = getCloudStoragePara();
  co_await std::move(para);
  QCoro::Task<bool> token = getCloudDiskTmpToken(write);
  if (!co_await std::move(token)) {
    VnLogger::error(u"[remote_desktop_vm] [openCloudStorage] get cloud disk tmp token failed"_s);
    propertyData.enableCloudStorage = false;
    co_return;
  }
  if (!isCloudDiskInfoPending) co_return;
  QCoro::Task<bool> info = getCloudDiskInfo();
  if (!co_await std::move(info)) {
    VnLogger::error(u"[remote_desktop_vm] [openCloudStorage] get cloud disk info failed"_s);
    propertyData.enableCloudStorage = false;
  }
}

QCoro::Task<> RemoteDesktopVM::openCloudStorage(bool on) {
  if (expressPlatform() != SystemType::windows) co_return;
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  const CloudStoragePermissionMode mode = propertyData.cloudStoragePermission;
  if (on) {
    QCoro::Task<> fetching = getCloudStorageInfo(mode == CloudStoragePermissionMode::modifyFiles);
    co_await std::move(fetching);
  }
  const std::shared_ptr<VNPluginDesktopConnector> connector = _interface();
  const bool accepted =
      connector && (on ? connector->controlDesktopEnableCloudStorage(mountValue(mode), cloudStorageUrl, cloudDiskUser,
                                                                    cloudDiskPassword, quint64(cloudDiskTotalSize))
                       : connector->controlDesktopEnableCloudStorage());
  if (!accepted) {
    propertyData.enableCloudStorage = false;
    VnLogger::error(u"[remote_desktop_vm] [openCloudStorage] "_s + (on ? u"enable"_s : u"disable"_s) +
                    u" cloud storage failed"_s);
    co_return;
  }
  isCloudStorageOpen = true;
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  cloudStorageOpenTimer = vn::toolkit::singleShot(2000, [weak] {
    const auto self = weak.lock();
    if (!self || self->isDisposed || !self->isCloudStorageOpen) return;
    PexaToast::showToast(self->context, l10n().rdCloudStorageOpenTimeoutRetry());
  });
}

QCoro::Task<> RemoteDesktopVM::switchCloudStoragePermission(CloudStoragePermissionMode mode) {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  QCoro::Task<> fetching = getCloudStorageInfo(mode == CloudStoragePermissionMode::modifyFiles);
  co_await std::move(fetching);
  if (propertyData.enableCloudStorage) {
    const std::shared_ptr<VNPluginDesktopConnector> connector = _interface();
    const bool accepted = connector && connector->controlDesktopEnableCloudStorage(
                                           mountValue(mode), cloudStorageUrl, cloudDiskUser, cloudDiskPassword,
                                           quint64(cloudDiskTotalSize));
    if (!accepted) {
      VnLogger::error(u"[remote_desktop_vm] [openCloudStorage] enable cloud storage failed"_s);
      propertyData.enableCloudStorage = false;
      co_return;
    }
    PexaToast::showToast(context, enabledText(mode));
  }
  propertyData.cloudStoragePermission = mode;
  QCoro::Task<> saving = RemoteDesktopVMServices::instance().savePropertyData(*this, false);
  co_await std::move(saving);
}

void RemoteDesktopVM::onNotifyClientCloudDiskRsp(int status) {
  VnLogger::debug(u"onNotifyClientCloudDiskRsp status: "_s + QString::number(status));
  if (!isCloudStorageOpen) return;
  isCloudStorageOpen = false;
  propertyData.enableCloudStorage = status == 1;
  if (status != 1) {
    VnLogger::info(u"[remote_desktop_vm] [onNotifyClientCloudDiskRsp] cloud storage off or failed, status: "_s +
                   QString::number(status));
  } else {
    PexaToast::showToast(context, enabledText(propertyData.cloudStoragePermission));
  }
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

QCoro::Task<> RemoteDesktopVM::refreshCloudDiskExpireIfNeeded() {
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  QCoro::Task<bool> reading = getCloudDiskInfo();
  if (co_await std::move(reading) && !isDisposed) RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}
