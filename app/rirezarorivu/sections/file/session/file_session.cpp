#include "file_session.h"

#include <stdexcept>

#include "active_transfer_queue.h"
#include "browse_commands.h"
#include "browse_controller.h"
#include "exit_gate.h"
#include "file_host_context.h"
#include "file_icon_cache.h"
#include "file_item_attrs.h"
#include "file_link_policy.h"
#include "file_ui_effects.h"
#include "file_upload_log.h"
#include "http_file_command_adapter.h"
#include "model/file/vn_plugin_file_connector.h"
#include "path_persist.h"
#include "plugin_file_io_adapter.h"
#include "plugin_store_manager.h"
#include "remote_file_path_store.h"
#include "remote_file_service.h"
#include "transfer_commands.h"
#include "transfer_engine.h"
#include "ui_event_bus.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFileFeature = u"file"_s;

QString errorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

// Each asynchronous step finds its session afresh, so that a session released meanwhile is
// never touched.
QCoro::Task<> handleUiEvent(std::weak_ptr<FileSession> weak, VNUIEvent event,
                            std::shared_ptr<UIEventCompleter> completer) {
  const std::shared_ptr<FileSession> session = weak.lock();
  if (!session || !session->isAttached()) co_return;
  QCoro::Task<> handling = session->httpAdapter().handle(std::move(event), std::move(completer));
  co_await std::move(handling);
}

QCoro::Task<> openLastPaths(std::weak_ptr<FileSession> weak, QString remoteId,
                            std::function<QCoro::Task<HostStoreRemoteFileModel>(QString)> lastAccessPath) {
  HostStoreRemoteFileModel paths;
  std::optional<QString> failure;
  try {
    if (!lastAccessPath) throw std::runtime_error("no host store");
    QCoro::Task<HostStoreRemoteFileModel> asking = lastAccessPath(remoteId);
    paths = co_await std::move(asking);
  } catch (const std::exception& error) {
    failure = errorText(error);
  }
  const std::shared_ptr<FileSession> session = weak.lock();
  if (!session || session->isDisposed()) co_return;
  BrowseCommands& commands = session->browseCommands();
  if (failure) {
    [[maybe_unused]] QCoro::Task<RFileItem::Ptr> local = commands.openDefault(FileSide::local);
    [[maybe_unused]] QCoro::Task<RFileItem::Ptr> remote = commands.openDefault(FileSide::remote);
    VnLogger::error(u"[file_session] [_openInitialPaths] failed to get last access path: "_s + *failure);
    co_return;
  }
  VnLogger::debug(u"[file_session] [_openInitialPaths] lastRemotePath: "_s + paths.lastRemotePath.value_or(u"null"_s) +
                  u", lastLocalPath: "_s + paths.lastLocalPath.value_or(u"null"_s));
  [[maybe_unused]] QCoro::Task<RFileItem::Ptr> remote =
      commands.open(FileSide::remote, paths.lastRemotePath.value_or(commands.defaultPath(FileSide::remote)));
  [[maybe_unused]] QCoro::Task<RFileItem::Ptr> local =
      commands.open(FileSide::local, paths.lastLocalPath.value_or(commands.defaultPath(FileSide::local)));
}

QCoro::Task<> loadDropdown(std::weak_ptr<FileSession> weak, FileSide side) {
  const std::shared_ptr<FileSession> session = weak.lock();
  if (!session) co_return;
  try {
    QCoro::Task<> loading = session->browseCommands().loadDropdown(side);
    co_await std::move(loading);
  } catch (const std::exception& error) {
    VnLogger::error(u"[file_session] [_openInitialPaths] enum "_s +
                    (side == FileSide::local ? u"local"_s : u"remote"_s) + u" dropdown files: "_s + errorText(error));
  }
}

template <typename T>
void dropTask(QCoro::Task<T> task) {
  [[maybe_unused]] QCoro::Task<T> running = std::move(task);
}

}  // namespace

FileSessionServices FileSessionServices::defaults() {
  FileSessionServices services;
  services.fileInterface = [](const QString& remoteId) {
    return ExtensionFileOnMgr::fileInterface(VNPluginMgr::share(), remoteId);
  };
  services.state = [](const QString& remoteId) { return VNPluginMgr::share().state(PluginType::file, remoteId); };
  services.addListener = [](const std::shared_ptr<IPluginMgrStateListener>& listener, const QString& remoteId) {
    VNPluginMgr::share().addWeakListener(listener, PluginType::file, remoteId);
  };
  services.removeListener = [](const std::shared_ptr<IPluginMgrStateListener>& listener, const QString& remoteId) {
    VNPluginMgr::share().removeWeakListener(listener, PluginType::file, remoteId);
  };
  services.makeFileService = [](ConnectorSource source) { return std::make_shared<RemoteFileService>(std::move(source)); };
  services.lastAccessPath = [](QString remoteId) {
    return PluginStoreManager::getRemoteFileLastAccessPath(std::move(remoteId));
  };
  services.queueServices = TransferQueueServices::defaults();
  services.browseServices = BrowseOpsServices::defaults();
  services.bridgeServices = FlashTransferBridgeServices::defaults();
  return services;
}

std::shared_ptr<FileSession> FileSession::create(QString remoteId, PluginConnectSourceType sourceType,
                                                 FileSessionServices services) {
  auto session = std::make_shared<FileSession>(Token{}, std::move(remoteId), sourceType, std::move(services));
  session->_construct();
  return session;
}

FileSession::FileSession(Token, QString remoteIdValue, PluginConnectSourceType sourceTypeValue,
                         FileSessionServices services)
    : remoteId(std::move(remoteIdValue)), sourceType(sourceTypeValue), _services(std::move(services)) {}

FileSession::~FileSession() {
  if (_disposed) return;
  // Released without dispose: the feature manager drops the dead listener itself.
  _disposed = true;
  detach();
  if (_transferEngine) _transferEngine->dispose();
  if (_linkPolicy) _linkPolicy->dispose();
  if (_fileUploadLog) _fileUploadLog->dispose();
  if (_flashTransferBridge) _flashTransferBridge->detach();
  clearActiveTransferQueue(_transferQueue.get());
  if (_transferQueue) _transferQueue->dispose();
  if (_browse) _browse->dispose();
}

template <typename T>
void FileSession::setOnce(std::unique_ptr<T>& field, std::unique_ptr<T> value) {
  if (field) throw std::logic_error("a file session part is set once");
  field = std::move(value);
}

template <typename T>
void FileSession::setOnce(std::shared_ptr<T>& field, std::shared_ptr<T> value) {
  if (field) throw std::logic_error("a file session part is set once");
  field = std::move(value);
}

std::shared_ptr<VNPluginFileConnector> FileSession::_interface() const {
  return _services.fileInterface ? _services.fileInterface(remoteId) : nullptr;
}

std::shared_ptr<VNHost> FileSession::_remoteHost() const {
  const std::shared_ptr<VNPluginFileConnector> connector = _interface();
  return connector ? connector->host() : nullptr;
}

FileUiEffects* FileSession::attachedUiEffects() const { return _uiEffects.lock().get(); }

void FileSession::_construct() {
  _assemble();
  if (_services.addListener) _services.addListener(shared_from_this(), remoteId);
  if (_services.state && _services.state(remoteId) == PluginState::success) _bindTransferEngine();
}

void FileSession::_assemble() {
  const std::weak_ptr<FileSession> weak = weak_from_this();

  setOnce(_transferQueue, std::make_unique<TransferQueue>(_services.queueServices));
  setActiveTransferQueue(_transferQueue.get());
  installFileTransferringHook();

  setOnce(_iconCache, std::make_unique<FileIconCache>());
  setOnce(_fileService, _services.makeFileService([weak]() -> std::shared_ptr<VNPluginFileConnector> {
    const std::shared_ptr<FileSession> self = weak.lock();
    return self ? self->_interface() : nullptr;
  }));
  setOnce(_fileIo, std::make_unique<PluginFileIoAdapter>(_fileService));
  setOnce(_browse, std::make_unique<BrowseController>());
  // The main window's "ask before closing" setting is the gate's default store.
  setOnce(_exitGate, std::make_unique<ExitGate>(_transferQueue.get()));

  const QString fallbackId = remoteId;
  const std::shared_ptr<RemoteFileService> service = _fileService;
  setOnce(_hostContext, std::make_unique<FileHostContext>(
                            [service, fallbackId] {
                              const std::shared_ptr<VNHost> host = service->host();
                              const QString hostId = host ? host->remoteId() : QString();
                              return hostId.isEmpty() ? fallbackId : hostId;
                            },
                            [service] { return service->host(); }));
  setOnce(_pathPersist, std::make_unique<PathPersist>());
  const FileHostContext hostContext = *_hostContext;
  setOnce(_pathStore,
          std::make_unique<RemoteFilePathStore>([hostContext] { return hostContext.remoteId(); }, *_pathPersist));
  setOnce(_browseOps, std::make_unique<BrowseOps>(
                          _fileService, *_pathStore, _browse->local(), _browse->remote(), *_hostContext,
                          [weak]() -> FileUiEffects* {
                            const std::shared_ptr<FileSession> self = weak.lock();
                            return self ? self->attachedUiEffects() : nullptr;
                          },
                          CommonModuleConfig(), _services.browseServices));
  setOnce(_browseCommands, std::make_unique<BrowseCommands>(*_browse, *_fileIo, _browseOps->toDelegate()));
  setOnce(_transferEngine, std::make_shared<TransferEngine>(*_transferQueue, _fileService));

  BrowseOps* ops = _browseOps.get();
  TransferDeps deps{[weak] {
                      const std::shared_ptr<FileSession> self = weak.lock();
                      return !self || self->_disposed;
                    },
                    *_hostContext,
                    {},
                    {}};
  deps.deleteLocalFile = [ops](QList<RFileItem::Ptr> items, std::optional<QString> special) {
    return ops->deleteLocalFile(std::move(items), std::move(special));
  };
  deps.deleteRemoteFile = [ops](QList<RFileItem::Ptr> items, std::optional<QString> special) {
    return ops->deleteRemoteFile(std::move(items), std::move(special));
  };
  setOnce(_transferCommands,
          std::make_unique<TransferCommands>(*_transferQueue, _transferEngine, std::move(deps), _browse->local(),
                                             _browse->remote(), *_pathStore, remoteId));
  setOnce(_httpAdapter,
          std::make_unique<HttpFileCommandAdapter>(*_fileIo, *_transferCommands, *_transferQueue, *_hostContext));
  setOnce(_flashTransferBridge, std::make_unique<FlashTransferBridge>(
                                    sourceType, *_transferQueue, *_transferCommands, *_browseOps, *_pathStore,
                                    *_hostContext, std::weak_ptr<void>(weak), _services.bridgeServices));
  setOnce(_linkPolicy, std::make_unique<FileLinkPolicy>(_fileService, remoteId, sourceType, _services.decryptAuth));
  setOnce(_fileUploadLog, std::make_unique<FileUploadLog>(remoteId, [service] { return service->pluginId(); }));
  if (_services.startUploadLog) {
    _fileUploadLog->startCheck(sourceType == PluginConnectSourceType::flashTransfer ? u"fileflash"_s : u"file"_s);
  }
  _flashTransferBridge->attach();
  _wireEngineSideEffects();
  _linkPolicy->start();
  dropTask(_exitGate->load());
  dropTask(_browseOps->loadUserConfig());
}

void FileSession::_wireEngineSideEffects() {
  const std::weak_ptr<FileSession> weak = weak_from_this();
  TransferEngineSideEffects effects;
  effects.onTransferFinished = [weak](const QString& filePath, qint64 fileSize, int eventId, bool isUpload,
                                      bool isSucceed, bool isLongPath) {
    const std::shared_ptr<FileSession> self = weak.lock();
    if (!self || self->_disposed) return;
    if (isUpload) {
      dropTask(self->_browseOps->refreshRemoteFile());
    } else {
      dropTask(self->_browseOps->refreshLocalFile());
    }
    self->_flashTransferBridge->sendFileTransferStateChange(isLongPath, isSucceed, isUpload, eventId, filePath,
                                                            fileSize, self->_hostContext->remoteId());
  };
  effects.onTransferProgress = [weak](const QString& fileName, const QString& sourcePath, const QString& targetPath,
                                      qint64 currentSize, qint64 totalSize, FileTransferSourceType type,
                                      const QString& initDateTime) {
    const std::shared_ptr<FileSession> self = weak.lock();
    if (!self || self->_disposed) return;
    self->_flashTransferBridge->sendFileFlashTransferProgress(currentSize, fileName, initDateTime,
                                                              self->_hostContext->remoteId(), sourcePath, type,
                                                              targetPath, totalSize);
  };
  effects.onRemoteCreated = [weak](const QString&, bool success) {
    const std::shared_ptr<FileSession> self = weak.lock();
    if (!self || self->_disposed) return;
    if (success) {
      dropTask(self->_browseOps->refreshRemoteFile());
      return;
    }
    BrowseOps* ops = self->_browseOps.get();
    ops->deletePreCreateFile(false, [ops](const RFileItem::Ptr& removed) {
      if (removed) ops->showCreateFolderFailed(ExtensionViewModelOnRFileItem::editFullPath(*removed), false);
    });
  };
  effects.onRemoteDeleted = [weak](const QString&, bool) {
    const std::shared_ptr<FileSession> self = weak.lock();
    if (!self || self->_disposed) return;
    dropTask(self->_browseOps->refreshRemoteFile());
  };
  effects.onQueuePausedOrResumed = [weak](bool isResume) {
    const std::shared_ptr<FileSession> self = weak.lock();
    if (!self || self->_disposed) return;
    self->_flashTransferBridge->sendFileTransferAlreadyPausedOrResumed(isResume, self->_hostContext->remoteId());
  };
  effects.onItemCanceled = [weak](const FileTransferItem::Ptr& item) {
    const std::shared_ptr<FileSession> self = weak.lock();
    if (!self || self->_disposed) return;
    self->_flashTransferBridge->sendFileTransferAlreadyCanceled(self->_hostContext->remoteId(), item);
  };
  _transferEngine->setSideEffects(std::move(effects));
}

void FileSession::_bindTransferEngine() {
  const std::shared_ptr<VNPluginFileConnector> connector = _interface();
  if (!connector) return;
  connector->setFileEventListener(_transferEngine);
}

void FileSession::pluginMgrStateModify(PluginState state, const std::optional<PluginError>&) {
  if (_disposed) return;
  if (state == PluginState::success) _bindTransferEngine();
}

void FileSession::attach(std::shared_ptr<DialogConfirmAdapter> confirmAdapter, std::weak_ptr<FileUiEffects> uiEffects) {
  if (_disposed) return;
  detach();
  _transferQueue->clearTransferInfo();
  _uiEffects = std::move(uiEffects);
  _transferCommands->setConfirmAdapter(std::move(confirmAdapter));
  const std::weak_ptr<FileSession> weak = weak_from_this();
  _uiEventSubscription = UIEventBus::share().on([weak](const VNUIEvent& event, std::shared_ptr<UIEventCompleter> completer) {
    if (event.feature != kFileFeature) return;
    dropTask(handleUiEvent(weak, event, std::move(completer)));
  });
  _openInitialPaths();
  _attached = true;
}

void FileSession::detach() {
  _attached = false;
  if (_uiEventSubscription) {
    UIEventBus::share().off(*_uiEventSubscription);
    _uiEventSubscription.reset();
  }
  _uiEffects.reset();
  if (_transferCommands) _transferCommands->setConfirmAdapter(nullptr);
}

void FileSession::_openInitialPaths() {
  const std::weak_ptr<FileSession> weak = weak_from_this();
  dropTask(openLastPaths(weak, _hostContext->remoteId(), _services.lastAccessPath));
  dropTask(loadDropdown(weak, FileSide::local));
  dropTask(loadDropdown(weak, FileSide::remote));
}

void FileSession::dispose() {
  if (_disposed) return;
  _disposed = true;
  detach();
  if (_services.removeListener) _services.removeListener(shared_from_this(), remoteId);
  _transferEngine->dispose();
  _linkPolicy->dispose();
  _fileUploadLog->dispose();
  _flashTransferBridge->detach();
  clearActiveTransferQueue(_transferQueue.get());
  _transferQueue->dispose();
  _browse->dispose();
  _iconCache->clear();
}
