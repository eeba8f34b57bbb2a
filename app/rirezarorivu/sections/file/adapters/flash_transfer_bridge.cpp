#include "flash_transfer_bridge.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QStringList>

#include <exception>
#include <optional>
#include <vector>

#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "browse_ops.h"
#include "pexa_map.h"
#include "plugin_manager_helper.h"
#include "remote_file_path_store.h"
#include "transfer_commands.h"
#include "transfer_queue.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSendFile = u"sendFileFlashTransfer"_s;
const QString kCancelFile = u"cancelFileTransfer"_s;
const QString kTryClose = u"tryCloseRemoteFileWindow"_s;

QString messageFlag(bool value) { return value ? u"true"_s : u"false"_s; }

QCborValue nullValue() { return QCborValue(QCborValue::Null); }

using Handler = QCoro::Task<QCborValue> (FlashTransferBridge::*)(QCborMap);

// The message table may drop its handler while one runs, so nothing of the handler's own
// captures is used past its first wait: the bridge is found afresh and its session kept alive.
QCoro::Task<QCborValue> callBridge(std::weak_ptr<FlashTransferBridge*> weak, std::weak_ptr<void> owner,
                                   Handler handler, QCborMap payload) {
  const std::shared_ptr<FlashTransferBridge*> alive = weak.lock();
  const std::shared_ptr<void> keep = owner.lock();
  if (!alive || *alive == nullptr || !keep) co_return nullValue();
  FlashTransferBridge* bridge = *alive;
  QCoro::Task<QCborValue> running = (bridge->*handler)(std::move(payload));
  QCborValue answer = co_await std::move(running);
  co_return answer;
}

QString itemsText(const QList<RFileItem::Ptr>& items) {
  QStringList texts;
  for (const RFileItem::Ptr& item : items) texts << (item ? item->toString() : u"null"_s);
  return u"["_s + texts.join(u", "_s) + u"]"_s;
}

QString transferItemsText(const QList<FileTransferItem::Ptr>& items) {
  QStringList texts;
  for (const FileTransferItem::Ptr& item : items) texts << (item ? item->debugText() : u"null"_s);
  return u"["_s + texts.join(u", "_s) + u"]"_s;
}

QString fullPathOf(const FileTransferItem::Ptr& item) {
  return item && item->fileItem ? item->fileItem->fullPath : QString();
}

bool matches(const FileTransferItem::Ptr& item, const QString& fullPath, const QString& targetPath) {
  return item && item->fileItem && item->fileItem->fullPath == fullPath && item->dstPath.value_or(QString()) == targetPath;
}

QCborMap readyFileMap(const QString& remoteId, const FileTransferItem::Ptr& item) {
  const RFileItem::Ptr file = item ? item->fileItem : nullptr;
  return QCborMap{{u"remoteId"_s, remoteId},
                  {u"file_name"_s, file ? QCborValue(file->fileName) : nullValue()},
                  {u"sourcePath"_s, file ? QCborValue(file->fullPath) : nullValue()},
                  {u"targetPath"_s, item && item->dstPath ? QCborValue(*item->dstPath) : nullValue()},
                  {u"initDateTime"_s, QString::number(item ? item->startTime : 0)}};
}

// The flash-transfer window answers the conflict question with the text "true" to go on.
bool readsTrue(const QCborValue& answer) {
  if (answer.isBool()) return answer.toBool();
  return answer.isString() && answer.toString() == u"true"_s;
}

// The callbacks handed to the enqueue: their own coroutines, so that no capture is read after
// a wait.
QCoro::Task<std::optional<bool>> askConflict(FlashTransferBridgeServices services, QString remoteId,
                                             RFileItem::Ptr fileItem, QString title, QString content,
                                             std::optional<QString> cancelText, std::optional<QString> sureText) {
  if (!services.sendToMain) co_return false;
  QCoro::Task<QCborValue> asking =
      services.sendToMain(u"sendFileTransferConflict"_s, QCborMap{{u"remoteId"_s, remoteId},
                                                                  {u"full_path"_s, fileItem ? fileItem->fullPath : QString()},
                                                                  {u"title"_s, title},
                                                                  {u"content"_s, content},
                                                                  {u"initDateTime"_s, QString()},
                                                                  {u"cancelText"_s, cancelText.value_or(QString())},
                                                                  {u"sureText"_s, sureText.value_or(QString())}});
  const QCborValue answer = co_await std::move(asking);
  co_return readsTrue(answer);
}

QCoro::Task<> reportAdded(FlashTransferBridgeServices services, QString remoteId, QList<FileTransferItem::Ptr> queued) {
  if (!services.sendToMain) co_return;
  QCborArray files;
  for (const FileTransferItem::Ptr& item : queued) files.append(readyFileMap(remoteId, item));
  QCoro::Task<QCborValue> sending =
      services.sendToMain(u"fileReadyAddTransferList"_s, QCborMap{{u"remoteId"_s, remoteId}, {u"fileList"_s, files}});
  co_await std::move(sending);
}

}  // namespace

FlashTransferBridgeServices FlashTransferBridgeServices::defaults() {
  FlashTransferBridgeServices services;
  services.sendToMain = [](QString method, QCborMap payload) {
    return AppWindowManager::share().sendMessageToMain(std::move(method), std::move(payload));
  };
  services.disconnectAndClose = [](QString remoteId) {
    return PluginManagerHelper::disconnectAndClosePluginConnect(std::move(remoteId), PluginType::file);
  };
  return services;
}

FlashTransferBridge::FlashTransferBridge(PluginConnectSourceType sourceType, TransferQueue& queue,
                                         TransferCommands& commands, BrowseOps& browseOps,
                                         RemoteFilePathStore& pathStore, FileHostContext hostContext,
                                         std::weak_ptr<void> owner, FlashTransferBridgeServices services)
    : _sourceType(sourceType),
      _queue(queue),
      _commands(commands),
      _browseOps(browseOps),
      _pathStore(pathStore),
      _hostContext(std::move(hostContext)),
      _owner(std::move(owner)),
      _services(std::move(services)),
      _self(std::make_shared<FlashTransferBridge*>(this)) {}

FlashTransferBridge::~FlashTransferBridge() {
  detach();
  *_self = nullptr;
}

void FlashTransferBridge::send(const QString& method, const QCborMap& payload) const {
  if (!_services.sendToMain) return;
  // Reports are not answered; the send completes on its own.
  [[maybe_unused]] QCoro::Task<QCborValue> sending = _services.sendToMain(method, payload);
}

void FlashTransferBridge::attach() {
  if (_attached) return;
  VnLogger::debug(u"[flash_transfer_bridge][attach] start, sourceType: "_s + toString(_sourceType));
  if (_sourceType == PluginConnectSourceType::flashTransfer) {
    send(u"remoteFileConnectSuccess"_s, QCborMap{{u"remoteId"_s, _hostContext.remoteId()}, {u"succeed"_s, u"true"_s}});
  }
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  const std::weak_ptr<FlashTransferBridge*> weak = _self;
  const std::weak_ptr<void> owner = _owner;
  const QList<std::pair<QString, Handler>> handlers = {
      {kSendFile, &FlashTransferBridge::_runMethodSendFile},
      {kCancelFile, &FlashTransferBridge::_runMethodCancelFileTransfer},
      {kTryClose, &FlashTransferBridge::_runMethodTryCloseRemoteFileWindow},
  };
  for (const auto& [name, handler] : handlers) {
    table.addMethodListener(name, [weak, owner, handler](QCborMap payload) {
      return callBridge(weak, owner, handler, std::move(payload));
    });
  }
  _attached = true;
  VnLogger::debug(u"[flash_transfer_bridge][attach] end"_s);
}

void FlashTransferBridge::detach() {
  if (!_attached) return;
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  for (const QString& name : {kSendFile, kCancelFile, kTryClose}) table.removeMethodListener(name);
  _attached = false;
  VnLogger::debug(u"[flash_transfer_bridge][detach] done"_s);
}

QCoro::Task<QCborValue> FlashTransferBridge::_runMethodSendFile(QCborMap payload) {
  VnLogger::debug(u"[flash_transfer_bridge][_runMethodSendFile] responseData: "_s +
                  QString::fromUtf8(QJsonDocument(payload.toJsonObject()).toJson(QJsonDocument::Compact)));
  const PexaMap map(payload);
  QJsonArray entries;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(map.safeStringValue(u"fileList"_s).toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    VnLogger::error(u"[flash_transfer_bridge][_runMethodSendFile] send file flash transfer error: "_s +
                    error.errorString());
  } else if (document.isArray()) {
    entries = document.array();
  }
  if (entries.isEmpty()) co_return nullValue();

  // All local look-ups run together; the items keep the order of the list.
  std::vector<QCoro::Task<RFileItem::Ptr>> lookups;
  for (const QJsonValue& entry : entries) {
    if (!entry.isObject()) continue;
    lookups.push_back(_browseOps.enumLocalFileOnlyCurrentFile(entry.toObject().value(u"full_path"_s).toString()));
  }
  QList<RFileItem::Ptr> items;
  for (QCoro::Task<RFileItem::Ptr>& lookup : lookups) {
    const RFileItem::Ptr item = co_await std::move(lookup);
    if (item && item->isExist) items << item;
  }

  QString targetPath;
  if (payload.contains(u"targetPath"_s)) {
    targetPath = map.safeStringValue(u"targetPath"_s);
  } else {
    QCoro::Task<QString> resolving = _defaultTargetPath();
    targetPath = co_await std::move(resolving);
  }
  VnLogger::debug(u"[flash_transfer_bridge][_runMethodSendFile] targetPath: "_s + targetPath + u"，fileList: "_s +
                  itemsText(items));

  const FlashTransferBridgeServices services = _services;
  TransferCommands::OuterConfirm conflict = [services](QString remoteId, RFileItem::Ptr fileItem, QString title,
                                                       QString content, std::optional<QString> cancelText,
                                                       std::optional<QString> sureText) {
    return askConflict(services, std::move(remoteId), std::move(fileItem), std::move(title), std::move(content),
                       std::move(cancelText), std::move(sureText));
  };
  TransferCommands::OnAdded added = [services](QString remoteId, QList<FileTransferItem::Ptr> queued) {
    return reportAdded(services, std::move(remoteId), std::move(queued));
  };
  QCoro::Task<bool> enqueueing = _commands.enqueueUpload(items, targetPath, std::move(added), std::move(conflict),
                                                         FileTransferSourceType::flashTransfer);
  co_await std::move(enqueueing);
  co_return nullValue();
}

QCoro::Task<QString> FlashTransferBridge::_defaultTargetPath() {
  QString fallback;
  if (_hostContext.isRemoteWindows()) {
    fallback = u"#desktop"_s;
  } else {
    try {
      fallback = RemoteFilePathStore::pathByPlatform(_hostContext.remotePlatform());
    } catch (const FilePathError& error) {
      VnLogger::error(u"[flash_transfer_bridge][_runMethodSendFile] no default folder: "_s + error.text());
    }
  }
  QCoro::Task<QString> resolving = _runMethodGetRemoteDesktopPath(QCborMap{{u"defaultFileFlashTransferPath"_s, fallback}});
  QString resolved = co_await std::move(resolving);
  co_return resolved;
}

QCoro::Task<QString> FlashTransferBridge::_runMethodGetRemoteDesktopPath(QCborMap payload) {
  VnLogger::debug(u"[flash_transfer_bridge][_runMethodGetRemoteDesktopPath] responseData: "_s +
                  QString::fromUtf8(QJsonDocument(payload.toJsonObject()).toJson(QJsonDocument::Compact)));
  const QString path = PexaMap(payload).safeStringValue(u"defaultFileFlashTransferPath"_s);
  if (path.isEmpty()) co_return QString();
  QCoro::Task<RFileItem::Ptr> listing = _browseOps.enumRemoteFileSimple(path, false);
  const RFileItem::Ptr folder = co_await std::move(listing);
  co_return folder ? folder->fullPath : QString();
}

QCoro::Task<QCborValue> FlashTransferBridge::_runMethodCancelFileTransfer(QCborMap payload) {
  VnLogger::debug(u"[flash_transfer_bridge][_runMethodCancelFileTransfer] responseData: "_s +
                  QString::fromUtf8(QJsonDocument(payload.toJsonObject()).toJson(QJsonDocument::Compact)));
  const PexaMap map(payload);
  const QString fullPath = map.safeStringValue(u"full_path"_s);
  const QString targetPath = map.safeStringValue(u"targetPath"_s);
  const QList<FileTransferItem::Ptr> all = _queue.getTransferItemById();
  FileTransferItem::Ptr found;
  for (const FileTransferItem::Ptr& item : all) {
    if (matches(item, fullPath, targetPath)) {
      found = item;
      break;
    }
  }
  if (!found && matches(_queue.currentTransferItem(), fullPath, targetPath)) found = _queue.currentTransferItem();
  VnLogger::debug(u"[flash_transfer_bridge][_runMethodCancelFileTransfer] transferItem: "_s +
                  (found ? found->debugText() : u"null"_s) + u",allTransferList: "_s + transferItemsText(all));
  if (found) {
    QCoro::Task<bool> cancelling = _commands.cancel(found);
    co_await std::move(cancelling);
  }
  co_return nullValue();
}

QCoro::Task<QCborValue> FlashTransferBridge::_runMethodTryCloseRemoteFileWindow(QCborMap) {
  // A session the user opened from the host list is never closed from here.
  if (_queue.currentTransferItem() || _sourceType != PluginConnectSourceType::flashTransfer) co_return nullValue();
  if (_services.disconnectAndClose) {
    QCoro::Task<> closing = _services.disconnectAndClose(_hostContext.remoteId());
    co_await std::move(closing);
  }
  co_return nullValue();
}

void FlashTransferBridge::sendFileTransferAlreadyCanceled(const QString& remoteId,
                                                          const FileTransferItem::Ptr& transferItem) {
  VnLogger::debug(u"[flash_transfer_bridge][sendFileTransferAlreadyCanceled] remoteId: "_s + remoteId +
                  u", transferItem: "_s + (transferItem ? transferItem->debugText() : u"null"_s));
  _queue.cancelFileTransfer(transferItem);
  if (!transferItem || transferItem->sourceType == FileTransferSourceType::remoteFile) return;
  send(u"fileAlreadyCanceled"_s, QCborMap{{u"remoteId"_s, remoteId},
                                          {u"full_path"_s, fullPathOf(transferItem)},
                                          {u"targetPath"_s, transferItem->dstPath.value_or(QString())},
                                          {u"initDateTime"_s, QString::number(transferItem->startTime)}});
}

void FlashTransferBridge::sendFileTransferAlreadyPausedOrResumed(bool isResume, const QString& remoteId) {
  VnLogger::debug(u"[flash_transfer_bridge][sendFileTransferAlreadyPausedOrResumed]"_s);
  if (isResume) {
    _queue.resumeAllFileTransfer();
  } else {
    _queue.pauseAllFileTransfer();
  }
  send(u"fileAlreadyPaused"_s, QCborMap{{u"remoteId"_s, remoteId}, {u"isResumed"_s, messageFlag(isResume)}});
}

void FlashTransferBridge::sendFileFlashTransferProgress(qint64 currentSize, const QString& fileName,
                                                        const QString& initDateTime, const QString& remoteId,
                                                        const QString& sourcePath, FileTransferSourceType sourceType,
                                                        const QString& targetPath, qint64 totalSize) {
  VnLogger::debug(u"[flash_transfer_bridge][sendFileFlashTransferProgress] remoteId: "_s + remoteId +
                  u", fileName: "_s + fileName + u", sourcePath: "_s + sourcePath + u", targetPath: "_s + targetPath +
                  u", currentSize: "_s + QString::number(currentSize) + u", totalSize: "_s +
                  QString::number(totalSize) + u", initDateTime: "_s + initDateTime + u", sourceType: "_s +
                  toString(sourceType));
  if (sourceType == FileTransferSourceType::remoteFile) return;
  send(u"syncFileTransferProgress"_s, QCborMap{{u"remoteId"_s, remoteId},
                                               {u"file_name"_s, fileName},
                                               {u"sourcePath"_s, sourcePath},
                                               {u"targetPath"_s, targetPath},
                                               {u"currentSize"_s, QString::number(currentSize)},
                                               {u"totalSize"_s, QString::number(totalSize)},
                                               {u"initDateTime"_s, initDateTime}});
}

void FlashTransferBridge::sendFileTransferStateChange(bool isLongPath, bool isSucceed, bool isUpload, int eventId,
                                                      const QString& filePath, qint64 fileSize,
                                                      const QString& remoteId) {
  VnLogger::debug(u"[flash_transfer_bridge][sendFileTransferStateChange] remoteId: "_s + remoteId +
                  u", filePath: "_s + filePath + u", fileSize: "_s + QString::number(fileSize) + u", eventId: "_s +
                  QString::number(eventId) + u", bUpload: "_s + messageFlag(isUpload) + u", bSucceed: "_s +
                  messageFlag(isSucceed) + u", bLongPath: "_s + messageFlag(isLongPath));
  // The item that ends is the current one until the queue has taken the event.
  const FileTransferItem::Ptr ending = _queue.currentTransferItem();
  const QString failureReason = ending && !isSucceed ? ending->failureReason : QString();
  _queue.updateFileTransferringState(isSucceed, isUpload, eventId, fileSize);
  const FileTransferItem::Ptr current = _queue.currentTransferItem();
  QCborMap change{{u"remoteId"_s, remoteId},
                  {u"full_path"_s, filePath},
                  {u"eventId"_s, QString::number(eventId)},
                  {u"succeed"_s, messageFlag(isSucceed)},
                  {u"targetPath"_s, current && current->dstPath ? QCborValue(*current->dstPath) : nullValue()},
                  {u"initDateTime"_s, QString()}};
  // The flash-transfer window names the reason as the transfer list does.
  if (eventId == 3 && !failureReason.isEmpty()) change.insert(u"failureReason"_s, failureReason);
  send(u"fileTransferStateChange"_s, change);
}
