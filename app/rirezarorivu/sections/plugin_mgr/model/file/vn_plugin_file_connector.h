#pragma once

#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <initializer_list>
#include <memory>
#include <optional>

#include "r_file_item.h"
#include "r_file_transferring_info.h"
#include "service_property_value.h"
#include "vn_plugin_connector.h"

class ControlFileListener;
class VNCoreLinkControlFileInterface;
class VNFileListenerImpl;
class VNPluginMgr;

// The file transfer feature of a host. Listings, uploads, downloads and queue operations run on a
// one-off thread; progress reads and single-entry operations go to the engine's file worker and
// fall back to a one-off thread when the worker cannot answer. The speed limit and the property
// reads are quick and stay on the window's event loop.
class VNPluginFileConnector final : public VNPluginConnector {
 public:
  using VNPluginConnector::VNPluginConnector;

  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;

  // The window's file interface; null when none was made.
  VNCoreLinkControlFileInterface* fileLib() const { return _libInterface.get(); }
  std::optional<qint64> pluginId() const { return _pluginId(); }

  QCoro::Task<RFileItem::Ptr> enumLocalFile(QString path, std::optional<bool> includeSubFiles = std::nullopt);
  QCoro::Task<RFileItem::Ptr> enumRemoteFile(QString path, std::optional<bool> includeSubFiles = std::nullopt);
  QCoro::Task<bool> updateLocalToRemote(QString src, QString dest);
  QCoro::Task<bool> downloadRemoteToLocal(QString src, QString dest);
  QCoro::Task<std::optional<RFileTransferringInfo>> getTransferState();
  QCoro::Task<quint64> getTransferQueueSize();
  QCoro::Task<quint32> getTransferQueueCount();

  QCoro::Task<bool> deleteRemoteFile(QString path);
  QCoro::Task<bool> createRemoteFile(QString path);
  QCoro::Task<bool> createLocalFile(QString path);
  QCoro::Task<bool> renameRemoteFile(QString from, QString to);
  QCoro::Task<bool> renameLocalFile(QString from, QString to);
  QCoro::Task<bool> pauseOneFile(QString src, QString dest);
  QCoro::Task<bool> resumeOneFile(QString src, QString dest);

  QCoro::Task<bool> pauseQueue();
  QCoro::Task<bool> resumeQueue();
  QCoro::Task<bool> cancelAllQueue();
  QCoro::Task<bool> deleteQueue(QString path);

  bool controlFileEnableSpeedLimit(bool enable);
  bool controlFileSetSpeedLimit(quint32 limit);
  // The decoded value of a property (index 0: link type, 1: peer-to-peer information, as JSON
  // text), copied before the core's record is given back.
  std::optional<ServicePropertyValue> getPropertyData(qint32 index);
  // The transfer engine becomes the target of the file events, held weakly; always true.
  bool setFileEventListener(const std::shared_ptr<ControlFileListener>& engine);

  // Worker-side functions: each binds the core's file functions on its own thread.
  static VNCoreLinkControlFileInterface& _sFileLib();
  static QVariant _enumLocalFileOnIsolate(const QVariantMap& params);
  static QVariant _enumRemoteFileOnIsolate(const QVariantMap& params);
  static QVariant _operateFileOnIsolate(const QVariantMap& params);
  static QVariant _downloadRemoteToLocalOnIsolate(const QVariantMap& params);
  static QVariant _updateLocalToRemoteOnIsolate(const QVariantMap& params);
  static QVariant _getTransferStateOnIsolate(const QVariantMap& params);
  static QVariant _getTransferQueueSizeOnIsolate(const QVariantMap& params);
  static QVariant _getTransferQueueCountOnIsolate(const QVariantMap& params);
  static QVariant _operateQueueOnIsolate(const QVariantMap& params);

 private:
  // The plug-in id (null without one) and the action's own parameters.
  QVariantMap pidParams(std::initializer_list<std::pair<QString, QVariant>> more = {}) const;
  QVariantMap listingParams(const QString& path, std::optional<bool> includeSubFiles) const;
  QCoro::Task<bool> _operateFile(qint64 op, QString path1, QString path2 = {});
  QCoro::Task<bool> _operateQueue(qint64 op, QString path = {});

  vn::c_adapter::DynamicLibraryPtr _library;
  std::shared_ptr<VNCoreLinkControlFileInterface> _libInterface;
};

// The file connector of a host on the feature manager.
namespace ExtensionFileOnMgr {
std::shared_ptr<VNPluginFileConnector> fileInterface(VNPluginMgr& manager, const QString& remoteId);
}
