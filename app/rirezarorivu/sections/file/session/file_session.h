#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "browse_ops.h"
#include "flash_transfer_bridge.h"
#include "host_store_remote_file_model.h"
#include "plugin_enums.h"
#include "plugin_type.h"
#include "transfer_queue.h"
#include "vn_plugin_mgr.h"

class BrowseCommands;
class BrowseController;
class DialogConfirmAdapter;
class ExitGate;
class FileHostContext;
class FileIconCache;
class FileLinkPolicy;
class FileUiEffects;
class FileUploadLog;
class HttpFileCommandAdapter;
class PathPersist;
class PluginFileIoAdapter;
class RemoteFilePathStore;
class RemoteFileService;
class TransferCommands;
class TransferEngine;
class VNHost;
class VNPluginFileConnector;

// What a file session reaches outside its own parts; the defaults are the real owners (the
// engine's feature manager, the main window's host store, the core). Tests replace them.
struct FileSessionServices {
  using ConnectorSource = std::function<std::shared_ptr<VNPluginFileConnector>()>;

  std::function<std::shared_ptr<VNPluginFileConnector>(const QString& remoteId)> fileInterface;
  std::function<PluginState(const QString& remoteId)> state;
  std::function<void(const std::shared_ptr<IPluginMgrStateListener>& listener, const QString& remoteId)> addListener;
  std::function<void(const std::shared_ptr<IPluginMgrStateListener>& listener, const QString& remoteId)> removeListener;
  // The file service over the session's connector source.
  std::function<std::shared_ptr<RemoteFileService>(ConnectorSource source)> makeFileService;
  std::function<QCoro::Task<HostStoreRemoteFileModel>(QString remoteId)> lastAccessPath;
  TransferQueueServices queueServices;
  BrowseOpsServices browseServices;
  FlashTransferBridgeServices bridgeServices;
  // The core's controlled-side decryption of the link policy; empty for the core's own.
  std::function<QString(const QString& cipher)> decryptAuth;
  // Off in tests that have no logging service.
  bool startUploadLog = true;

  static FileSessionServices defaults();
};

// The file feature of one host inside one session window: creates every part in a fixed order
// and wires them, binds the transfer engine to the host's file connector whenever it reaches
// `success`, routes the tool server's file requests of this window while a page is attached,
// and tears everything down in a fixed order. Builds no screens; reaches its page only through
// `FileUiEffects` (held weakly) and the confirm adapter. Made by create(), as the feature
// manager holds its state listeners weakly. Used on the session window's event loop.
class FileSession final : public IPluginMgrStateListener, public std::enable_shared_from_this<FileSession> {
  struct Token {};

 public:
  static std::shared_ptr<FileSession> create(QString remoteId, PluginConnectSourceType sourceType,
                                             FileSessionServices services = FileSessionServices::defaults());
  FileSession(Token, QString remoteId, PluginConnectSourceType sourceType, FileSessionServices services);
  ~FileSession() override;
  FileSession(const FileSession&) = delete;
  FileSession& operator=(const FileSession&) = delete;

  void attach(std::shared_ptr<DialogConfirmAdapter> confirmAdapter, std::weak_ptr<FileUiEffects> uiEffects);
  void detach();
  void dispose();
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override;

  const QString remoteId;
  const PluginConnectSourceType sourceType;

  // The parts the page and its views read.
  TransferQueue& transferQueue() const { return *_transferQueue; }
  TransferCommands& transferCommands() const { return *_transferCommands; }
  FileIconCache& iconCache() const { return *_iconCache; }
  BrowseController& browse() const { return *_browse; }
  BrowseCommands& browseCommands() const { return *_browseCommands; }
  ExitGate& exitGate() const { return *_exitGate; }
  FileHostContext& hostContext() const { return *_hostContext; }
  RemoteFilePathStore& pathStore() const { return *_pathStore; }

  // Inner parts, for the session's own wiring and its tests.
  const std::shared_ptr<TransferEngine>& transferEngine() const { return _transferEngine; }
  FileLinkPolicy& linkPolicy() const { return *_linkPolicy; }
  FlashTransferBridge& flashTransferBridge() const { return *_flashTransferBridge; }
  HttpFileCommandAdapter& httpAdapter() const { return *_httpAdapter; }
  BrowseOps& browseOps() const { return *_browseOps; }
  bool isAttached() const { return _attached; }
  bool isDisposed() const { return _disposed; }

 private:
  void _construct();
  void _assemble();
  void _bindTransferEngine();
  void _wireEngineSideEffects();
  void _openInitialPaths();
  FileUiEffects* attachedUiEffects() const;
  std::shared_ptr<VNPluginFileConnector> _interface() const;
  std::shared_ptr<VNHost> _remoteHost() const;

  template <typename T>
  static void setOnce(std::unique_ptr<T>& field, std::unique_ptr<T> value);
  template <typename T>
  static void setOnce(std::shared_ptr<T>& field, std::shared_ptr<T> value);

  FileSessionServices _services;
  std::unique_ptr<TransferQueue> _transferQueue;
  std::shared_ptr<TransferEngine> _transferEngine;
  std::unique_ptr<TransferCommands> _transferCommands;
  std::shared_ptr<RemoteFileService> _fileService;
  std::unique_ptr<PluginFileIoAdapter> _fileIo;
  std::unique_ptr<FileIconCache> _iconCache;
  std::unique_ptr<BrowseController> _browse;
  std::unique_ptr<BrowseOps> _browseOps;
  std::unique_ptr<BrowseCommands> _browseCommands;
  std::unique_ptr<ExitGate> _exitGate;
  std::unique_ptr<FileHostContext> _hostContext;
  std::unique_ptr<RemoteFilePathStore> _pathStore;
  std::unique_ptr<PathPersist> _pathPersist;
  std::unique_ptr<FlashTransferBridge> _flashTransferBridge;
  std::unique_ptr<FileLinkPolicy> _linkPolicy;
  std::unique_ptr<HttpFileCommandAdapter> _httpAdapter;
  std::unique_ptr<FileUploadLog> _fileUploadLog;
  std::optional<int> _uiEventSubscription;
  bool _attached = false;
  bool _disposed = false;
  std::weak_ptr<FileUiEffects> _uiEffects;
};
