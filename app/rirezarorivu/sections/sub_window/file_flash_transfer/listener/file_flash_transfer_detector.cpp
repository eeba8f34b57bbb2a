#include "file_flash_transfer_detector.h"

#include <QtCore/QCborMap>

#include <algorithm>

#include "file_flash_transfer_services.h"
#include "main_window_listener.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs `task` without waiting for it; a failure is logged.
void runOpeningDetached(QCoro::Task<bool> task) {
  [](QCoro::Task<bool> run) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (const std::exception& error) {
      VnLogger::error(u"[file_flash_transfer_detector] [checkFileFlashTransferHostReady] opening failed: "_s +
                      QString::fromUtf8(error.what()));
    }
  }(std::move(task));
}

}  // namespace

std::shared_ptr<FileFlashTransferDetector> FileFlashTransferDetector::sharedInstance() {
  static const std::shared_ptr<FileFlashTransferDetector> detector = std::make_shared<FileFlashTransferDetector>();
  return detector;
}

FileFlashTransferDetector& FileFlashTransferDetector::instance() { return *sharedInstance(); }

void FileFlashTransferDetector::resetForTest() {
  _serviceConnected = false;
  _fileFlashPathMap.clear();
}

void FileFlashTransferDetector::callbackVNRPCStateNotify(int state, const QVariantList&) {
  if (state == 1) _serviceConnected = true;
  if (state == 0) _serviceConnected = false;
}

QCoro::Task<std::shared_ptr<VNHost>> FileFlashTransferDetector::getFileFlashTransferHost() {
  FileFlashTransferServices& services = FileFlashTransferServices::instance();
  const std::optional<QString> stored = services.flashRemoteId();
  if (!stored) {
    const QList<std::shared_ptr<VNHost>> hosts = services.remoteHosts();
    if (hosts.size() > 2 || !_serviceConnected) co_return std::shared_ptr<VNHost>();
    for (const std::shared_ptr<VNHost>& host : hosts) {
      if (!host || !services.canSetFileFlash(*host)) continue;
      VnLogger::info(u"[file_flash_transfer_detector] [getFileFlashTransferHost] flash host chosen: "_s +
                     host->remoteId());
      std::optional<QString> chosen = host->remoteId();
      co_await services.setFlashRemoteId(std::move(chosen));
      std::shared_ptr<VNHost> synced = host;
      co_await MainWindowListener::syncFileFlashTransferHost(std::move(synced));
      co_return host;
    }
    co_return std::shared_ptr<VNHost>();
  }
  if (stored->isEmpty()) co_return std::shared_ptr<VNHost>();
  if (std::shared_ptr<VNHost> known = services.hostOf(*stored)) co_return known;
  std::shared_ptr<VNHost> host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, *stored}});
  if (!host) co_return std::shared_ptr<VNHost>();
  const QList<bool> loaded = co_await services.loadDetail(host);
  if (loaded.isEmpty() || !loaded.first()) {
    VnLogger::info(u"[file_flash_transfer_detector] [getFileFlashTransferHost] no detail for the stored host "_s +
                   *stored);
    co_return std::shared_ptr<VNHost>();
  }
  co_return host;
}

QCoro::Task<FileFlashTransferDetectorType> FileFlashTransferDetector::checkFileFlashTransferHostReady(
    bool needConnect) {
  using T = FileFlashTransferDetectorType;
  FileFlashTransferServices& services = FileFlashTransferServices::instance();
  const std::shared_ptr<VNHost> host = co_await getFileFlashTransferHost();
  if (!host) {
    const QList<std::shared_ptr<VNHost>> hosts = services.remoteHosts();
    const bool anyOther = std::any_of(hosts.cbegin(), hosts.cend(),
                                      [](const std::shared_ptr<VNHost>& h) { return h && !h->isSelfClient(); });
    co_return anyOther ? T::noFlashHost : T::noHost;
  }
  if (!host->isOnline()) co_return T::offline;
  const std::optional<QString> windowId = co_await _getFileFlashTransferHostWindowIdIfExist(host);
  if (windowId) {
    const bool valid = co_await _checkFileFlashTransferHostConnectionStatValid(host, *windowId);
    co_return valid ? T::ready : T::connectionInvalid;
  }
  if (needConnect) {
    bool autoLogin = false;
    try {
      std::shared_ptr<const VNHost> asked = host;
      autoLogin = co_await services.canAutoLogin(std::move(asked));
    } catch (const std::exception& error) {
      VnLogger::warning(u"[file_flash_transfer_detector] [checkFileFlashTransferHostReady] canAutoLogin: "_s +
                        QString::fromUtf8(error.what()));
    }
    runOpeningDetached(_openRemoteFileWindow(host, !autoLogin));
  }
  co_return T::waitCreateWindow;
}

QCoro::Task<std::optional<QString>> FileFlashTransferDetector::getFileFlashTransferHostWindowId() {
  const std::shared_ptr<VNHost> host = co_await getFileFlashTransferHost();
  if (!host) co_return std::nullopt;
  co_return co_await _getFileFlashTransferHostWindowIdIfExist(host);
}

QCoro::Task<bool> FileFlashTransferDetector::openFileFlashTransferRemoteFileWindow(bool isShowAtOnce) {
  const std::shared_ptr<VNHost> host = co_await getFileFlashTransferHost();
  if (!host) co_return false;
  co_return co_await _openRemoteFileWindow(host, isShowAtOnce);
}

QCoro::Task<bool> FileFlashTransferDetector::_openRemoteFileWindow(std::shared_ptr<VNHost> host,
                                                                   bool isShowAtOnce) {
  FileFlashTransferServices& services = FileFlashTransferServices::instance();
  if (!services.singlePointShowingDialog()) {
    const bool allowed = co_await services.singlePointCheck();
    if (allowed) {
      co_await services.openFileSession(host, isShowAtOnce);
      co_return true;
    }
  }
  VnLogger::info(u"[file_flash_transfer_detector] [_openRemoteFileWindow] refused, to the device list"_s);
  services.showDeviceList();
  co_return false;
}

QCoro::Task<std::optional<QString>> FileFlashTransferDetector::_getFileFlashTransferHostWindowIdIfExist(
    std::shared_ptr<VNHost> host) {
  QString remoteId = host->remoteId();
  const QStringList ids = co_await FileFlashTransferServices::instance().fileWindowIds(std::move(remoteId));
  if (ids.isEmpty()) co_return std::nullopt;
  co_return ids.first();
}

QCoro::Task<bool> FileFlashTransferDetector::_checkFileFlashTransferHostConnectionStatValid(
    std::shared_ptr<VNHost> host, QString windowId) {
  try {
    QString remoteId = host->remoteId();
    const PluginState state =
        co_await FileFlashTransferServices::instance().fileFeatureState(std::move(remoteId), std::move(windowId));
    co_return state == PluginState::success;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[file_flash_transfer_detector] [_checkFileFlashTransferHostConnectionStatValid] "_s +
                      QString::fromUtf8(error.what()));
    co_return false;
  }
}

void FileFlashTransferDetector::setFileFlashPath(const QString& path, const QString& remoteId) {
  _fileFlashPathMap.insert(remoteId, path);
}

std::optional<QString> FileFlashTransferDetector::getFileFlashTransferPath(const QString& remoteId) const {
  const auto found = _fileFlashPathMap.constFind(remoteId);
  if (found == _fileFlashPathMap.cend()) return std::nullopt;
  return *found;
}
