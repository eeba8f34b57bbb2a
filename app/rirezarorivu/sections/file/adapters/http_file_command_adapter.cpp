#include "http_file_command_adapter.h"

#include <QtCore/QCborMap>
#include <QtCore/QFileInfo>

#include <exception>
#include <typeinfo>
#include <vector>

#include "file_browse_types.h"
#include "plugin_file_io_adapter.h"
#include "transfer_commands.h"
#include "transfer_queue.h"
#include "ui_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString typeNameOf(const QCborValue& value) {
  switch (value.type()) {
    case QCborValue::Integer:
      return u"int"_s;
    case QCborValue::Double:
      return u"double"_s;
    case QCborValue::String:
      return u"String"_s;
    case QCborValue::ByteArray:
      return u"Uint8List"_s;
    case QCborValue::Array:
      return u"List"_s;
    case QCborValue::Map:
      return u"Map"_s;
    case QCborValue::True:
    case QCborValue::False:
      return u"bool"_s;
    case QCborValue::Undefined:
    case QCborValue::Null:
      return u"Null"_s;
    default:
      return u"Object"_s;
  }
}

QString requireText(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  if (!value.isString()) {
    throw FileCommandPayloadError(u"Expected String "_s + key + u", got "_s + typeNameOf(value));
  }
  return value.toString();
}

std::optional<QString> optionalText(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) {
    throw FileCommandPayloadError(u"Expected String? "_s + key + u", got "_s + typeNameOf(value));
  }
  return value.toString();
}

std::optional<qint64> optionalInteger(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isInteger()) {
    throw FileCommandPayloadError(u"Expected int? "_s + key + u", got "_s + typeNameOf(value));
  }
  return value.toInteger();
}

bool requireBool(const QCborMap& payload, const QString& key) {
  const QCborValue value = payload.value(key);
  if (!value.isBool()) throw FileCommandPayloadError(u"Expected bool "_s + key);
  return value.toBool();
}

bool isSeparator(QChar c, bool windows) { return c == u'/' || (windows && c == u'\\'); }

// Both kinds of slash end a folder path, whatever the system: the tool's callers write either.
bool endsWithAnySlash(const QString& path) { return path.endsWith(u'/') || path.endsWith(u'\\'); }

QString joinPath(const QString& folder, const QString& name, bool windows) {
  if (folder.isEmpty()) return windows ? name : u"/"_s + name;
  if (isSeparator(folder.back(), windows)) return folder + name;
  return folder + (windows ? u'\\' : u'/') + name;
}

// The folder that holds `path`; a bare drive ("C:") becomes its root ("C:\").
QString parentOf(const QString& path, bool windows) {
  QString text = path;
  while (text.size() > 1 && isSeparator(text.back(), windows)) text.chop(1);
  qsizetype cut = -1;
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    if (isSeparator(text.at(i), windows)) {
      cut = i;
      break;
    }
  }
  if (cut < 0) return {};
  if (!windows && cut == 0) return u"/"_s;
  QString parent = text.left(cut);
  if (windows && parent.size() == 2 && parent.at(1) == u':') parent += u'\\';
  return parent;
}

QString lastComponent(const QString& path, bool windows) {
  QString text = path;
  while (text.size() > 1 && isSeparator(text.back(), windows)) text.chop(1);
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    if (isSeparator(text.at(i), windows)) return text.mid(i + 1);
  }
  return text;
}

QString transferTargetDir(const QString& path, bool windows) {
  return endsWithAnySlash(path) ? path : parentOf(path, windows);
}

QString normalizeRemotePath(const QString& path, bool isRemoteWindows) {
  if (isRemoteWindows || path.startsWith(u'/')) return path;
  return u"/"_s + path;
}

bool localUsesWindowsRules() { return FileHostContext::localSystemType() == SystemType::windows; }

// "FileTransferState.paused" is written "paused" in the answers.
QCborValue enumName(const QString& qualified) {
  if (qualified == u"null"_s) return QCborValue(QCborValue::Null);
  return qualified.section(u'.', 1);
}

QString errorStack(const std::exception& error) { return QString::fromLatin1(typeid(error).name()); }

}  // namespace

QCborArray transferStateMaps(const QList<FileTransferItem::Ptr>& items, const QString& sessionId,
                             const std::optional<QString>& transferId) {
  Q_UNUSED(transferId)
  QCborArray maps;
  for (const FileTransferItem::Ptr& item : items) {
    if (!item) continue;
    const bool download = item->transferType == FileTransferType::download;
    const QCborValue source = item->srcPath ? QCborValue(*item->srcPath) : QCborValue(QCborValue::Null);
    const QCborValue target = item->dstPath ? QCborValue(*item->dstPath) : QCborValue(QCborValue::Null);
    maps.append(QCborMap{
        {u"session_id"_s, sessionId},
        {u"transfer_id"_s, item->transferId ? QCborValue(*item->transferId) : QCborValue(QCborValue::Null)},
        {u"transfer_type"_s, enumName(toString(item->transferType))},
        {u"transfer_status"_s, enumName(toString(item->transferState))},
        {u"local_path"_s, download ? target : source},
        {u"remote_path"_s, download ? source : target},
        {u"progress_percent"_s, static_cast<qint64>(item->progress * 100.0)},
        {u"speed_bytes"_s, static_cast<qint64>(item->speed)},
        {u"transferred_bytes"_s, item->transferredSize},
        {u"total_bytes"_s, item->fileSize()},
        {u"remaining_seconds"_s, item->remainingSeconds},
        {u"is_done"_s, item->isDone()},
    });
  }
  return maps;
}

HttpFileCommandAdapter::HttpFileCommandAdapter(PluginFileIoAdapter& fileIo, TransferCommands& transferCommands,
                                               TransferQueue& queue, FileHostContext hostContext)
    : _fileIo(fileIo), _transferCommands(transferCommands), _queue(queue), _hostContext(std::move(hostContext)) {}

QCoro::Task<> HttpFileCommandAdapter::handle(VNUIEvent event, std::shared_ptr<UIEventCompleter> completer) {
  try {
    QCoro::Task<QCborValue> running = run(event.type, QCborValue(event.payload));
    const QCborValue answer = co_await std::move(running);
    if (completer) completer->complete(answer);
  } catch (const std::exception& error) {
    const QString message = QString::fromUtf8(error.what());
    VnLogger::error(u"[http_file_command_adapter] handle error: "_s + message + u" stack="_s + errorStack(error));
    if (completer) completer->fail(message);
  }
}

QCoro::Task<QCborValue> HttpFileCommandAdapter::run(VNUIEventType type, QCborValue payloadValue) {
  if (!payloadValue.isMap()) {
    throw FileCommandPayloadError(u"Expected Map payload, got "_s + typeNameOf(payloadValue));
  }
  const QCborMap payload = payloadValue.toMap();
  switch (type) {
    case VNUIEventType::remote_file_list: {
      const QString path = requireText(payload, u"path"_s);
      const std::optional<qint64> limit = optionalInteger(payload, u"limit"_s);
      const std::optional<QString> keyword = optionalText(payload, u"keyword"_s);
      QCoro::Task<QCborArray> listing = _list(keyword, limit, path);
      const QCborArray entries = co_await std::move(listing);
      co_return entries;
    }
    case VNUIEventType::remote_file_mkdir: {
      const QString path = requireText(payload, u"path"_s);
      const QString name = requireText(payload, u"name"_s);
      QCoro::Task<RemoteFileOpResult> making = _mkdir(path, name);
      const RemoteFileOpResult result = co_await std::move(making);
      co_return result.toMap();
    }
    case VNUIEventType::remote_file_rename: {
      const QString path = requireText(payload, u"path"_s);
      const QString newName = requireText(payload, u"new_name"_s);
      QCoro::Task<RemoteFileOpResult> renaming = _rename(path, newName);
      const RemoteFileOpResult result = co_await std::move(renaming);
      co_return result.toMap();
    }
    case VNUIEventType::remote_file_delete: {
      const QString path = requireText(payload, u"path"_s);
      const bool recursive = requireBool(payload, u"recursive"_s);
      QCoro::Task<RemoteFileOpResult> deleting = _delete(path, recursive);
      const RemoteFileOpResult result = co_await std::move(deleting);
      co_return result.toMap();
    }
    case VNUIEventType::remote_file_transferfile: {
      const QString localPath = requireText(payload, u"local_path"_s);
      const QString remotePath = requireText(payload, u"remote_path"_s);
      const QString transferType = requireText(payload, u"transfer_type"_s);
      const bool override = requireBool(payload, u"override"_s);
      QCoro::Task<RemoteFileOpResult> starting = _transferFile(localPath, remotePath, transferType, override);
      const RemoteFileOpResult result = co_await std::move(starting);
      co_return result.toMap();
    }
    case VNUIEventType::remote_file_transferstate: {
      const std::optional<QString> transferId = optionalText(payload, u"transfer_id"_s);
      const QString sessionId = requireText(payload, u"session_id"_s);
      const std::optional<QString> wanted =
          transferId && !transferId->isEmpty() ? transferId : std::optional<QString>();
      co_return transferStateMaps(_queue.getTransferItemById(wanted), sessionId, transferId);
    }
    case VNUIEventType::remote_file_transfercancel: {
      const QString transferId = requireText(payload, u"transfer_id"_s);
      QCoro::Task<RemoteFileOpResult> cancelling = _transferCancel(transferId);
      const RemoteFileOpResult result = co_await std::move(cancelling);
      co_return result.toMap();
    }
    default:
      throw FileCommandPayloadError(u"Not a file event: "_s + toString(type));
  }
}

QCoro::Task<QCborArray> HttpFileCommandAdapter::_list(std::optional<QString> keyword, std::optional<qint64> limit,
                                                      QString path) {
  QCoro::Task<RFileItem::Ptr> listing = _fileIo.list(FileSide::remote, path, true);
  const RFileItem::Ptr folder = co_await std::move(listing);
  QCborArray entries;
  if (!folder || folder->items.isEmpty()) co_return entries;
  QList<RFileItem::Ptr> children = folder->items;
  if (keyword && !keyword->isEmpty()) {
    QList<RFileItem::Ptr> kept;
    for (const RFileItem::Ptr& child : children) {
      if (child && child->fileName.contains(*keyword, Qt::CaseSensitive)) kept << child;
    }
    children = kept;
  }
  if (limit && *limit > 0 && *limit < children.size()) children = children.mid(0, *limit);
  for (const RFileItem::Ptr& child : children) {
    if (child) entries.append(child->toMap());
  }
  co_return entries;
}

QCoro::Task<RemoteFileOpResult> HttpFileCommandAdapter::_mkdir(QString path, QString name) {
  // The host's separator: a Windows host must never get "C:\a/b".
  const QString newPath = joinPath(path, name, isRemoteWindows());
  QCoro::Task<RemoteFileOpResult> making = _fileIo.mkdir(FileSide::remote, newPath);
  RemoteFileOpResult result = co_await std::move(making);
  co_return result;
}

QCoro::Task<RemoteFileOpResult> HttpFileCommandAdapter::_rename(QString path, QString newName) {
  const bool windows = isRemoteWindows();
  const QString newPath = joinPath(parentOf(path, windows), newName, windows);
  QCoro::Task<RemoteFileOpResult> renaming = _fileIo.rename(FileSide::remote, path, newPath);
  RemoteFileOpResult result = co_await std::move(renaming);
  co_return result;
}

QCoro::Task<RemoteFileOpResult> HttpFileCommandAdapter::_delete(QString path, bool recursive) {
  if (!recursive) {
    // Without "recursive" a folder goes only when it is empty.
    QCoro::Task<RFileItem::Ptr> listing = _fileIo.list(FileSide::remote, path, true);
    const RFileItem::Ptr entry = co_await std::move(listing);
    if (entry && entry->isExist && entry->isDir && !entry->items.isEmpty()) {
      co_return RemoteFileOpResult::fail(RemoteFileOpStatus::failed, u"folder not empty"_s);
    }
  }
  QCoro::Task<RemoteFileOpResult> deleting = _fileIo.delete_(FileSide::remote, path);
  RemoteFileOpResult result = co_await std::move(deleting);
  co_return result;
}

QCoro::Task<bool> HttpFileCommandAdapter::_remoteExists(QString path) {
  QCoro::Task<RFileItem::Ptr> listing = _fileIo.list(FileSide::remote, path, false);
  const RFileItem::Ptr entry = co_await std::move(listing);
  co_return entry && entry->isExist;
}

QCoro::Task<RemoteFileOpResult> HttpFileCommandAdapter::_transferFile(QString localPath, QString remotePath,
                                                                      QString transferType, bool override) {
  const bool isUpload = transferType == u"up"_s || transferType == u"upload"_s;
  const bool remoteWindows = isRemoteWindows();
  const bool localWindows = localUsesWindowsRules();
  if (isUpload) {
    if (!QFileInfo(localPath).isFile()) {
      co_return RemoteFileOpResult::fail(RemoteFileOpStatus::localFileNotExist, u"local file not exist"_s);
    }
  } else {
    QCoro::Task<bool> found = _remoteExists(normalizeRemotePath(remotePath, remoteWindows));
    if (!co_await std::move(found)) {
      co_return RemoteFileOpResult::fail(RemoteFileOpStatus::remoteFileNotExist, u"remote file not exist"_s);
    }
  }
  const QString targetDir =
      isUpload ? transferTargetDir(remotePath, remoteWindows) : transferTargetDir(localPath, localWindows);
  if (!override) {
    bool exists = false;
    if (isUpload) {
      QCoro::Task<bool> found = _remoteExists(joinPath(targetDir, lastComponent(localPath, localWindows), remoteWindows));
      exists = co_await std::move(found);
    } else {
      exists = QFileInfo::exists(joinPath(targetDir, lastComponent(remotePath, remoteWindows), localWindows));
    }
    if (exists) co_return RemoteFileOpResult::fail(RemoteFileOpStatus::fileAlreadyExist, u"file already exist"_s);
  }
  QCoro::Task<QString> starting =
      _transferCommands.startDirectTransfer(targetDir, isUpload, isUpload ? localPath : remotePath);
  const QString transferId = co_await std::move(starting);
  const QCborMap data{{u"transfer_id"_s, transferId}};
  for (const FileTransferItem::Ptr& item : _queue.getTransferItemById(transferId)) {
    // The core refused the start: the item ended failed at once.
    if (item && item->isFailed()) {
      co_return RemoteFileOpResult::fail(RemoteFileOpStatus::failed, u"transfer start failed"_s, data);
    }
  }
  co_return RemoteFileOpResult::success(u"transfer started, please call transferstate to get the progress"_s, data);
}

QCoro::Task<RemoteFileOpResult> HttpFileCommandAdapter::_transferCancel(QString transferId) {
  if (transferId.toLower() == u"all"_s) {
    QCoro::Task<bool> cancelling = _transferCommands.cancelAll();
    if (co_await std::move(cancelling)) co_return RemoteFileOpResult::success(u"all transfers cancelled"_s);
    co_return RemoteFileOpResult::fail(RemoteFileOpStatus::failed, u"cancel all failed"_s);
  }
  const std::optional<QString> wanted = transferId.isEmpty() ? std::optional<QString>() : transferId;
  const QList<FileTransferItem::Ptr> items = _queue.getTransferItemById(wanted);
  if (items.isEmpty()) {
    co_return RemoteFileOpResult::fail(RemoteFileOpStatus::transferIdNotFound,
                                       u"transfer not found or already finished"_s);
  }
  // Tasks start at once, so all cancellations run together; then each is waited for.
  std::vector<QCoro::Task<bool>> cancellations;
  cancellations.reserve(static_cast<std::size_t>(items.size()));
  for (const FileTransferItem::Ptr& item : items) cancellations.push_back(_transferCommands.cancel(item));
  bool allDone = true;
  for (QCoro::Task<bool>& cancelling : cancellations) {
    const bool done = co_await std::move(cancelling);
    allDone = allDone && done;
  }
  if (allDone) co_return RemoteFileOpResult::success(u"transfer cancelled"_s);
  co_return RemoteFileOpResult::fail(RemoteFileOpStatus::failed, u"some transfers failed to cancel"_s);
}
