#include "remote_file_service.h"

#include "model/file/vn_plugin_file_connector.h"
#include "vn_plugin_mgr.h"

RemoteFileService::RemoteFileService(ConnectorProvider provider) : _provider(std::move(provider)) {}

std::shared_ptr<RemoteFileService> RemoteFileService::forRemoteId(const QString& remoteId) {
  return std::make_shared<RemoteFileService>(
      [remoteId] { return ExtensionFileOnMgr::fileInterface(VNPluginMgr::share(), remoteId); });
}

qint64 RemoteFileService::pluginId() const {
  const auto connector = _provider ? _provider() : nullptr;
  return connector ? connector->pluginId().value_or(0) : 0;
}

std::shared_ptr<VNHost> RemoteFileService::host() const {
  const auto connector = _provider ? _provider() : nullptr;
  return connector ? connector->host() : nullptr;
}

// Each asks the connector of the moment; without one the fixed answer.
#define VN_FORWARD_BOOL(call)                       \
  const auto connector = _provider ? _provider() : nullptr; \
  if (!connector) co_return false;                  \
  QCoro::Task<bool> asking = connector->call;       \
  const bool accepted = co_await std::move(asking); \
  co_return accepted;

QCoro::Task<std::optional<RFileTransferringInfo>> RemoteFileService::getTransferState() {
  const auto connector = _provider ? _provider() : nullptr;
  if (!connector) co_return std::nullopt;
  QCoro::Task<std::optional<RFileTransferringInfo>> asking = connector->getTransferState();
  const std::optional<RFileTransferringInfo> state = co_await std::move(asking);
  co_return state;
}

QCoro::Task<bool> RemoteFileService::updateLocalToRemote(QString localPath, QString remoteFolder) {
  VN_FORWARD_BOOL(updateLocalToRemote(localPath, remoteFolder))
}
QCoro::Task<bool> RemoteFileService::downloadRemoteToLocal(QString remotePath, QString localFolder) {
  VN_FORWARD_BOOL(downloadRemoteToLocal(remotePath, localFolder))
}
QCoro::Task<bool> RemoteFileService::pauseOneFile(QString srcPath, QString dstPath) {
  VN_FORWARD_BOOL(pauseOneFile(srcPath, dstPath))
}
QCoro::Task<bool> RemoteFileService::resumeOneFile(QString srcPath, QString dstPath) {
  VN_FORWARD_BOOL(resumeOneFile(srcPath, dstPath))
}
QCoro::Task<bool> RemoteFileService::deleteQueue(QString srcPath) { VN_FORWARD_BOOL(deleteQueue(srcPath)) }
QCoro::Task<bool> RemoteFileService::pauseQueue() { VN_FORWARD_BOOL(pauseQueue()) }
QCoro::Task<bool> RemoteFileService::resumeQueue() { VN_FORWARD_BOOL(resumeQueue()) }
QCoro::Task<bool> RemoteFileService::cancelAllQueue() { VN_FORWARD_BOOL(cancelAllQueue()) }
QCoro::Task<bool> RemoteFileService::deleteRemoteFile(QString path) { VN_FORWARD_BOOL(deleteRemoteFile(path)) }
QCoro::Task<bool> RemoteFileService::createRemoteFile(QString path) { VN_FORWARD_BOOL(createRemoteFile(path)) }
QCoro::Task<bool> RemoteFileService::createLocalFile(QString path) { VN_FORWARD_BOOL(createLocalFile(path)) }
QCoro::Task<bool> RemoteFileService::renameRemoteFile(QString oldPath, QString newPath) {
  VN_FORWARD_BOOL(renameRemoteFile(oldPath, newPath))
}
QCoro::Task<bool> RemoteFileService::renameLocalFile(QString oldPath, QString newPath) {
  VN_FORWARD_BOOL(renameLocalFile(oldPath, newPath))
}

#undef VN_FORWARD_BOOL

QCoro::Task<RFileItem::Ptr> RemoteFileService::enumRemoteFile(QString path, bool includeSubFiles) {
  const auto connector = _provider ? _provider() : nullptr;
  if (!connector) co_return RFileItem::Ptr();
  QCoro::Task<RFileItem::Ptr> listing = connector->enumRemoteFile(path, includeSubFiles);
  RFileItem::Ptr folder = co_await std::move(listing);
  co_return folder;
}

QCoro::Task<RFileItem::Ptr> RemoteFileService::enumLocalFile(QString path, bool includeSubFiles) {
  const auto connector = _provider ? _provider() : nullptr;
  if (!connector) co_return RFileItem::Ptr();
  QCoro::Task<RFileItem::Ptr> listing = connector->enumLocalFile(path, includeSubFiles);
  RFileItem::Ptr folder = co_await std::move(listing);
  co_return folder;
}

bool RemoteFileService::controlFileEnableSpeedLimit(bool enable) {
  const auto connector = _provider ? _provider() : nullptr;
  return connector && connector->controlFileEnableSpeedLimit(enable);
}

bool RemoteFileService::controlFileSetSpeedLimit(quint32 limit) {
  const auto connector = _provider ? _provider() : nullptr;
  return connector && connector->controlFileSetSpeedLimit(limit);
}

std::optional<ServicePropertyValue> RemoteFileService::getPropertyData(qint32 property) {
  const auto connector = _provider ? _provider() : nullptr;
  return connector ? connector->getPropertyData(property) : std::nullopt;
}
