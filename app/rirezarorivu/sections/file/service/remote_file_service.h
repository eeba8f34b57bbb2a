#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "model/file/r_file_item.h"
#include "model/file/r_file_transferring_info.h"
#include "service_property_value.h"

class VNHost;
class VNPluginFileConnector;

// The file session's one door to the core's file feature: every operation goes to the host's
// file connector, asked for afresh each time, and has a fixed answer (false, none or 0) when
// there is none. Virtual so that tests can answer in the core's place.
class RemoteFileService {
 public:
  using ConnectorProvider = std::function<std::shared_ptr<VNPluginFileConnector>()>;

  explicit RemoteFileService(ConnectorProvider provider);
  // The connector of `remoteId` on the engine's feature manager.
  static std::shared_ptr<RemoteFileService> forRemoteId(const QString& remoteId);
  virtual ~RemoteFileService() = default;

  virtual qint64 pluginId() const;
  virtual std::shared_ptr<VNHost> host() const;
  virtual QCoro::Task<std::optional<RFileTransferringInfo>> getTransferState();
  virtual QCoro::Task<bool> updateLocalToRemote(QString localPath, QString remoteFolder);
  virtual QCoro::Task<bool> downloadRemoteToLocal(QString remotePath, QString localFolder);
  virtual QCoro::Task<bool> pauseOneFile(QString srcPath, QString dstPath);
  virtual QCoro::Task<bool> resumeOneFile(QString srcPath, QString dstPath);
  virtual QCoro::Task<bool> deleteQueue(QString srcPath);
  virtual QCoro::Task<bool> pauseQueue();
  virtual QCoro::Task<bool> resumeQueue();
  virtual QCoro::Task<bool> cancelAllQueue();
  virtual QCoro::Task<bool> deleteRemoteFile(QString path);
  virtual QCoro::Task<bool> createRemoteFile(QString path);
  virtual QCoro::Task<bool> createLocalFile(QString path);
  virtual QCoro::Task<bool> renameRemoteFile(QString oldPath, QString newPath);
  virtual QCoro::Task<bool> renameLocalFile(QString oldPath, QString newPath);
  virtual QCoro::Task<RFileItem::Ptr> enumRemoteFile(QString path, bool includeSubFiles = true);
  virtual QCoro::Task<RFileItem::Ptr> enumLocalFile(QString path, bool includeSubFiles = true);
  virtual bool controlFileEnableSpeedLimit(bool enable);
  virtual bool controlFileSetSpeedLimit(quint32 limit);
  virtual std::optional<ServicePropertyValue> getPropertyData(qint32 property);

 private:
  ConnectorProvider _provider;
};
