#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "file_flash_transfer_enums.h"
#include "i_vn_rpc_listeners.h"

class VNHost;

// The main window's choice of the flash host and what can be done with it now: the host from the
// account's setting and the host list, whether it is online, whether its file session window
// exists and is connected; it opens that window when asked to. It also keeps, per host, the
// folder that receives flash transfers. One per main engine, on its event loop.
class FileFlashTransferDetector final : public IVNRPCStateListener {
 public:
  static FileFlashTransferDetector& instance();
  // Shared with the service link, which holds its listeners weakly.
  static std::shared_ptr<FileFlashTransferDetector> sharedInstance();

  QCoro::Task<std::shared_ptr<VNHost>> getFileFlashTransferHost();
  QCoro::Task<FileFlashTransferDetectorType> checkFileFlashTransferHostReady(bool needConnect);
  QCoro::Task<std::optional<QString>> getFileFlashTransferHostWindowId();
  QCoro::Task<bool> openFileFlashTransferRemoteFileWindow(bool isShowAtOnce = true);
  QCoro::Task<bool> _openRemoteFileWindow(std::shared_ptr<VNHost> host, bool isShowAtOnce = true);

  void setFileFlashPath(const QString& path, const QString& remoteId);
  std::optional<QString> getFileFlashTransferPath(const QString& remoteId) const;

  // The local service link: 1 connected, 0 disconnected, other states leave the flag.
  void callbackVNRPCStateNotify(int state, const QVariantList& message) override;
  bool isServiceConnected() const { return _serviceConnected; }

  void resetForTest();

  FileFlashTransferDetector() = default;

 private:
  QCoro::Task<std::optional<QString>> _getFileFlashTransferHostWindowIdIfExist(std::shared_ptr<VNHost> host);
  QCoro::Task<bool> _checkFileFlashTransferHostConnectionStatValid(std::shared_ptr<VNHost> host, QString windowId);

  bool _serviceConnected = false;
  QHash<QString, QString> _fileFlashPathMap;
};
