#include "vn_plugin_file_connector.h"

#include "file_isolate_error.h"
#include "file_isolate_pool.h"
#include "isolate.h"
#include "listener_managers.h"
#include "vn_core_link_control_file_interface.h"
#include "vn_core_link_runtime.h"
#include "vn_file_listener_impl.h"
#include "vn_logger.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFileConnectorTag = u"[vn_plugin_file] "_s;

// The same worker-side function on a one-off thread; its failure fails the caller. Not a
// coroutine, and awaited from a local: GCC 12 mishandles a moved capture or a task temporary
// inside a co_await expression.
QCoro::Task<QVariant> runOneOff(FileIsolateAction action, QVariantMap params) {
  return vn::toolkit::Isolate::run(
      [action, params = std::move(params)] { return FileIsolateActions::executeMethod(action, params); });
}

QCoro::Task<bool> boolOnOneOff(FileIsolateAction action, QVariantMap params) {
  QCoro::Task<QVariant> work = runOneOff(action, std::move(params));
  co_return (co_await std::move(work)).toBool();
}

QCoro::Task<RFileItem::Ptr> listingOnOneOff(FileIsolateAction action, QVariantMap params) {
  QCoro::Task<QVariant> work = runOneOff(action, std::move(params));
  co_return (co_await std::move(work)).value<RFileItem::Ptr>();
}

enum class PoolFailure { none, timeout, other };

// The worker's answer, or how it failed (logged by the pool).
QCoro::Task<std::pair<QVariant, PoolFailure>> runOnPool(FileIsolateAction action, QVariantMap params) {
  try {
    QCoro::Task<QVariant> request = FileIsolatePool::_instance().execute(action, std::move(params));
    QVariant result = co_await std::move(request);
    co_return {std::move(result), PoolFailure::none};
  } catch (const FileIsolateError& error) {
    co_return {QVariant(),
               error.kind() == FileIsolateError::Kind::timeout ? PoolFailure::timeout : PoolFailure::other};
  } catch (const std::exception&) {
    co_return {QVariant(), PoolFailure::other};
  }
}

}  // namespace

void VNPluginFileConnector::createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) {
  _library = library;
  if (library) _libInterface = std::make_shared<VNCoreLinkControlFileInterface>(library);
}

std::shared_ptr<BaseListener> VNPluginFileConnector::createPluginListener(int index) {
  auto listener = std::make_shared<VNFileListenerImpl>();
  ControlFileListenerManager::instance().addListener(index, listener);
  return listener;
}

QVariantMap VNPluginFileConnector::pidParams(std::initializer_list<std::pair<QString, QVariant>> more) const {
  const std::optional<qint64> pid = _pluginId();
  QVariantMap params{{u"pid"_s, pid ? QVariant(*pid) : QVariant()}};
  for (const auto& [key, value] : more) params.insert(key, value);
  return params;
}

QCoro::Task<RFileItem::Ptr> VNPluginFileConnector::enumLocalFile(QString path, std::optional<bool> includeSubFiles) {
  return listingOnOneOff(FileIsolateAction::enumLocalFile, listingParams(path, includeSubFiles));
}

QCoro::Task<RFileItem::Ptr> VNPluginFileConnector::enumRemoteFile(QString path, std::optional<bool> includeSubFiles) {
  return listingOnOneOff(FileIsolateAction::enumRemoteFile, listingParams(path, includeSubFiles));
}

QCoro::Task<bool> VNPluginFileConnector::updateLocalToRemote(QString src, QString dest) {
  return boolOnOneOff(FileIsolateAction::updateLocalToRemote, pidParams({{u"src"_s, src}, {u"dest"_s, dest}}));
}

QCoro::Task<bool> VNPluginFileConnector::downloadRemoteToLocal(QString src, QString dest) {
  return boolOnOneOff(FileIsolateAction::downloadRemoteToLocal, pidParams({{u"src"_s, src}, {u"dest"_s, dest}}));
}

QVariantMap VNPluginFileConnector::listingParams(const QString& path, std::optional<bool> includeSubFiles) const {
  return pidParams(
      {{u"path"_s, path}, {u"includeSubFiles"_s, includeSubFiles ? QVariant(*includeSubFiles) : QVariant()}});
}

QCoro::Task<std::optional<RFileTransferringInfo>> VNPluginFileConnector::getTransferState() {
  const QVariantMap params = pidParams();
  QCoro::Task<std::pair<QVariant, PoolFailure>> request = runOnPool(FileIsolateAction::getTransferState, params);
  auto [result, failure] = co_await std::move(request);
  // A read is safe to repeat, also after a time-out.
  if (failure != PoolFailure::none) {
    QCoro::Task<QVariant> work = runOneOff(FileIsolateAction::getTransferState, params);
    result = co_await std::move(work);
  }
  if (result.metaType() != QMetaType::fromType<RFileTransferringInfo>()) co_return std::nullopt;
  co_return result.value<RFileTransferringInfo>();
}

QCoro::Task<quint64> VNPluginFileConnector::getTransferQueueSize() {
  QCoro::Task<QVariant> work = runOneOff(FileIsolateAction::getTransferQueueSize, pidParams());
  co_return (co_await std::move(work)).toULongLong();
}

QCoro::Task<quint32> VNPluginFileConnector::getTransferQueueCount() {
  QCoro::Task<QVariant> work = runOneOff(FileIsolateAction::getTransferQueueCount, pidParams());
  co_return (co_await std::move(work)).toUInt();
}

QCoro::Task<bool> VNPluginFileConnector::_operateFile(qint64 op, QString path1, QString path2) {
  QVariantMap params = pidParams({{u"op"_s, op}, {u"path1"_s, path1}, {u"path2"_s, path2}});
  QCoro::Task<std::pair<QVariant, PoolFailure>> request = runOnPool(FileIsolateAction::operateFile, params);
  const auto [result, failure] = co_await std::move(request);
  if (failure == PoolFailure::none) co_return result.toBool();
  // The worker may still be running a timed-out operation: running it again would reach the core
  // twice and report a failure for work already done.
  if (failure == PoolFailure::timeout) {
    VnLogger::warning(kFileConnectorTag + u"[_operateFile] not repeated after a time-out, op="_s + QString::number(op));
    co_return false;
  }
  QCoro::Task<bool> work = boolOnOneOff(FileIsolateAction::operateFile, std::move(params));
  co_return co_await std::move(work);
}

QCoro::Task<bool> VNPluginFileConnector::_operateQueue(qint64 op, QString path) {
  return boolOnOneOff(FileIsolateAction::operateQueue, pidParams({{u"op"_s, op}, {u"path"_s, path}}));
}

QCoro::Task<bool> VNPluginFileConnector::deleteRemoteFile(QString path) { return _operateFile(1, std::move(path)); }
QCoro::Task<bool> VNPluginFileConnector::createRemoteFile(QString path) { return _operateFile(3, std::move(path)); }
QCoro::Task<bool> VNPluginFileConnector::createLocalFile(QString path) { return _operateFile(4, std::move(path)); }
QCoro::Task<bool> VNPluginFileConnector::renameRemoteFile(QString from, QString to) {
  return _operateFile(5, std::move(from), std::move(to));
}
QCoro::Task<bool> VNPluginFileConnector::renameLocalFile(QString from, QString to) {
  return _operateFile(6, std::move(from), std::move(to));
}
QCoro::Task<bool> VNPluginFileConnector::pauseOneFile(QString src, QString dest) {
  return _operateFile(7, std::move(src), std::move(dest));
}
QCoro::Task<bool> VNPluginFileConnector::resumeOneFile(QString src, QString dest) {
  return _operateFile(8, std::move(src), std::move(dest));
}

QCoro::Task<bool> VNPluginFileConnector::pauseQueue() { return _operateQueue(2); }
QCoro::Task<bool> VNPluginFileConnector::resumeQueue() { return _operateQueue(3); }
QCoro::Task<bool> VNPluginFileConnector::cancelAllQueue() { return _operateQueue(4); }
QCoro::Task<bool> VNPluginFileConnector::deleteQueue(QString path) { return _operateQueue(9, std::move(path)); }

bool VNPluginFileConnector::controlFileEnableSpeedLimit(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return false;
  if (_libInterface) _libInterface->control_file_enable_speed_limit(*pid, enable);
  return true;
}

bool VNPluginFileConnector::controlFileSetSpeedLimit(quint32 limit) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return false;
  if (_libInterface) _libInterface->control_file_set_speed_limit(*pid, limit);
  return true;
}

std::optional<ServicePropertyValue> VNPluginFileConnector::getPropertyData(qint32 index) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_libInterface) return std::nullopt;
  VN_PropertyParam_* record = _libInterface->control_file_get_property(*pid, index);
  if (record == nullptr) return std::nullopt;
  std::optional<ServicePropertyValue> value = servicePropertyFromRecord(*record);
  VNCoreLinkRuntime(_library).vn_core_link_release_propertyparam(record);
  return value;
}

bool VNPluginFileConnector::setFileEventListener(const std::shared_ptr<ControlFileListener>& engine) {
  if (const auto listener = std::dynamic_pointer_cast<VNFileListenerImpl>(pluginListener)) listener->setTarget(engine);
  return true;
}

std::shared_ptr<VNPluginFileConnector> ExtensionFileOnMgr::fileInterface(VNPluginMgr& manager,
                                                                         const QString& remoteId) {
  return std::dynamic_pointer_cast<VNPluginFileConnector>(manager._getConnector(PluginType::file, remoteId));
}
