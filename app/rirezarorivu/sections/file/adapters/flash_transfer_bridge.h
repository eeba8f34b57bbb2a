#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "file_host_context.h"
#include "file_transfer_item.h"
#include "plugin_enums.h"

class BrowseOps;
class RemoteFilePathStore;
class TransferCommands;
class TransferQueue;

// What the bridge reaches outside its session; the defaults are the window transport to the main
// window and the session-window opener's close. Tests put recorders in.
struct FlashTransferBridgeServices {
  std::function<QCoro::Task<QCborValue>(QString method, QCborMap payload)> sendToMain;
  // Disconnects the host's file feature and closes this window.
  std::function<QCoro::Task<>(QString remoteId)> disconnectAndClose;

  static FlashTransferBridgeServices defaults();
};

// The file session window's link to the main window's flash transfer. In: the files dropped on the
// flash-transfer window, a cancel and the request to close an idle flash session, each a handler
// of this window's message table. Out: what happens to the transfers, as messages to the main
// window, which passes them on when the host is the flash host. Also the one path by which the
// transfer engine's events change the queue: cancels, pauses and the core's state events are
// applied here before they are reported. Used on the session window's event loop.
class FlashTransferBridge final {
 public:
  // `owner` is kept alive while a handler waits, so the parts stay valid to its end.
  FlashTransferBridge(PluginConnectSourceType sourceType, TransferQueue& queue, TransferCommands& commands,
                      BrowseOps& browseOps, RemoteFilePathStore& pathStore, FileHostContext hostContext,
                      std::weak_ptr<void> owner = {},
                      FlashTransferBridgeServices services = FlashTransferBridgeServices::defaults());
  ~FlashTransferBridge();
  FlashTransferBridge(const FlashTransferBridge&) = delete;
  FlashTransferBridge& operator=(const FlashTransferBridge&) = delete;

  void attach();
  void detach();
  bool isAttached() const { return _attached; }

  // Reports of the transfer engine's events.
  void sendFileTransferAlreadyCanceled(const QString& remoteId, const FileTransferItem::Ptr& transferItem);
  void sendFileTransferAlreadyPausedOrResumed(bool isResume, const QString& remoteId);
  void sendFileFlashTransferProgress(qint64 currentSize, const QString& fileName, const QString& initDateTime,
                                     const QString& remoteId, const QString& sourcePath,
                                     FileTransferSourceType sourceType, const QString& targetPath, qint64 totalSize);
  void sendFileTransferStateChange(bool isLongPath, bool isSucceed, bool isUpload, int eventId,
                                   const QString& filePath, qint64 fileSize, const QString& remoteId);

  // The handlers, as the message table calls them.
  QCoro::Task<QCborValue> _runMethodSendFile(QCborMap payload);
  QCoro::Task<QCborValue> _runMethodCancelFileTransfer(QCborMap payload);
  QCoro::Task<QCborValue> _runMethodTryCloseRemoteFileWindow(QCborMap payload);
  QCoro::Task<QString> _runMethodGetRemoteDesktopPath(QCborMap payload);

 private:
  void send(const QString& method, const QCborMap& payload) const;
  QCoro::Task<QString> _defaultTargetPath();

  PluginConnectSourceType _sourceType;
  TransferQueue& _queue;
  TransferCommands& _commands;
  BrowseOps& _browseOps;
  RemoteFilePathStore& _pathStore;
  FileHostContext _hostContext;
  std::weak_ptr<void> _owner;
  FlashTransferBridgeServices _services;
  // Lets the handlers find out that the bridge is gone before they touch it.
  std::shared_ptr<FlashTransferBridge*> _self;
  bool _attached = false;
};
