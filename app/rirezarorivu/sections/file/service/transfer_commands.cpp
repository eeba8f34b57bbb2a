#include "transfer_commands.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>

#include <algorithm>
#include <exception>
#include <utility>

#include "app_localizations.h"
#include "file_workspace.h"
#include "l10n.h"
#include "remote_file_path_store.h"
#include "track_log.h"
#include "transfer_engine.h"
#include "transfer_queue.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTransferCommandsTag = u"[transfer_commands] "_s;
constexpr qsizetype kMaxTransferPath = 259;
const QString kUnfinishedSuffix = u".###"_s;

QChar localSeparatorOfTransfers() {
  return FileHostContext::localSystemType() == SystemType::windows ? u'\\' : u'/';
}

bool localUsesWindowsRules() { return FileHostContext::localSystemType() == SystemType::windows; }

QString lastComponentOf(const QString& path, bool isWindows) {
  qsizetype cut = path.lastIndexOf(u'/');
  if (isWindows) cut = std::max(cut, path.lastIndexOf(u'\\'));
  return path.mid(cut + 1);
}

// A name from the other side joined to a folder of ours (with `suffix` after it) only when it
// cannot leave the folder: no separator of either kind, no NUL, not "." or "..".
std::optional<QString> joinedInside(const QString& folder, const QString& name, QChar separator,
                                    const QString& suffix = {}) {
  if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(u'/') || name.contains(u'\\') ||
      name.contains(QChar(0))) {
    return std::nullopt;
  }
  const QString joined =
      (folder.endsWith(separator) ? QString(folder + name) : QString(folder + separator + name)) + suffix;
  if (separator == u'/' && folder.startsWith(u'/')) {
    const QString base = QDir::cleanPath(folder);
    const QString clean = QDir::cleanPath(joined);
    if (!clean.startsWith(base == u"/"_s ? base : base + u'/')) return std::nullopt;
  }
  return joined;
}

bool offersOverwrite(const ConflictDescription& conflict) {
  return conflict.conflictType == FileConflictType::sendConflict &&
         conflict.sendConflictType == SendConflictType::overwrite;
}

}  // namespace

void trackRemoteFileEvent(const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = u"远程文件"_s;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}

QString generateFileTransferId(const QString& name, bool isWindows, const QString& remoteId, FileTransferType type) {
  const qint64 micros = QDateTime::currentMSecsSinceEpoch() * 1000;
  QString cleaned = lastComponentOf(name, isWindows);
  for (qsizetype dot = cleaned.lastIndexOf(u'.'); dot > 0; dot = cleaned.lastIndexOf(u'.')) cleaned.truncate(dot);
  for (QChar& c : cleaned) {
    const char16_t u = c.unicode();
    const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
                       u == u'-';
    if (!plain) c = u'_';
  }
  return remoteId + u'_' + (type == FileTransferType::upload ? u"up"_s : u"down"_s) + u'_' + cleaned + u'_' +
         QString::number(micros / 1000);
}

QCoro::Task<std::optional<bool>> DialogConfirmAdapter::confirm(QString title, QString content,
                                                              std::optional<QString> cancelText,
                                                              std::optional<QString> sureText, ConfirmKind kind) {
  if (!_dialog) co_return std::nullopt;
  QCoro::Task<std::optional<bool>> asking =
      _dialog(title, content, cancelText, sureText, kind == ConfirmKind::delete_);
  const std::optional<bool> answer = co_await std::move(asking);
  co_return answer;
}

TransferCommands::TransferCommands(TransferQueue& queue, std::shared_ptr<TransferEngine> engine, TransferDeps deps,
                                   LocalFileWorkspace& localWorkspace, RemoteFileWorkspace& remoteWorkspace,
                                   RemoteFilePathStore& pathStore, QString remoteId)
    : _queue(queue),
      _engine(std::move(engine)),
      _deps(std::move(deps)),
      _localWorkspace(localWorkspace),
      _remoteWorkspace(remoteWorkspace),
      _pathStore(pathStore),
      _remoteId(std::move(remoteId)) {}

bool TransferCommands::hasSystemFile(const QList<RFileItem::Ptr>& items) const {
  for (const RFileItem::Ptr& item : items) {
    if (!item) continue;
    const QString ext = item->fileExt.toLower();
    if (ext == u"sys"_s || ext == u"tmp"_s) return true;
  }
  return false;
}

QCoro::Task<bool> TransferCommands::_hasPathLengthLimit(const QList<RFileItem::Ptr>& items, QString targetFolder,
                                                        bool isDownload) {
  bool tooLong = false;
  for (const RFileItem::Ptr& item : items) {
    if (!item) continue;
    const qsizetype length = isDownload ? item->fullPath.size() : targetFolder.size() + 1 + item->fileName.size();
    if (length > kMaxTransferPath) tooLong = true;
  }
  if (!tooLong) co_return false;
  const AppLocalizations& texts = l10n();
  QCoro::Task<std::optional<bool>> asking =
      _askConfirm(texts.tips(), texts.transferFailedPathLengthExceeded(), std::nullopt, texts.allRight(), ConfirmKind::delete_);
  co_await std::move(asking);
  co_return true;
}

QCoro::Task<bool> TransferCommands::enqueueUpload(QList<RFileItem::Ptr> items, std::optional<QString> targetFolder,
                                                  OnAdded onAdded, OuterConfirm outerConfirm,
                                                  FileTransferSourceType sourceType, SysCallback sysCallback) {
  if (hasSystemFile(items)) {
    if (sysCallback) sysCallback();
    co_return false;
  }
  const QString target = targetFolder ? *targetFolder
                         : !_remoteWorkspace.currentPath.isEmpty() ? _remoteWorkspace.currentPath
                                                                  : _pathStore.lastRemotePath;
  QCoro::Task<bool> lengthCheck = _hasPathLengthLimit(items, target, false);
  if (co_await std::move(lengthCheck)) co_return false;
  std::optional<RFileItemListConflict> targets;
  if (_remoteWorkspace.currentItem) targets = RFileItemListConflict{_remoteWorkspace.currentItem->items};
  QCoro::Task<int> handling =
      _handleConflictDetection(false, items, sourceType, targets, target, std::move(outerConfirm), std::move(onAdded));
  const int started = co_await std::move(handling);
  co_return started > 0;
}

QCoro::Task<bool> TransferCommands::enqueueDownload(QList<RFileItem::Ptr> items, std::optional<QString> targetFolder,
                                                    SysCallback sysCallback) {
  if (hasSystemFile(items)) {
    if (sysCallback) sysCallback();
    co_return false;
  }
  const QString target = targetFolder ? *targetFolder
                         : !_localWorkspace.currentPath.isEmpty() ? _localWorkspace.currentPath
                                                                 : _pathStore.lastLocalPath;
  QCoro::Task<bool> lengthCheck = _hasPathLengthLimit(items, target, true);
  if (co_await std::move(lengthCheck)) co_return false;
  std::optional<RFileItemListConflict> targets;
  if (_localWorkspace.currentItem) targets = RFileItemListConflict{_localWorkspace.currentItem->items};
  if (_deps.closed()) co_return false;
  QCoro::Task<int> handling =
      _handleConflictDetection(true, items, FileTransferSourceType::remoteFile, targets, target, {}, {});
  const int started = co_await std::move(handling);
  co_return started > 0;
}

QCoro::Task<int> TransferCommands::_handleConflictDetection(bool isDownload, QList<RFileItem::Ptr> items,
                                                            FileTransferSourceType sourceType,
                                                            std::optional<RFileItemListConflict> targets,
                                                            QString targetFolder, OuterConfirm outerConfirm,
                                                            OnAdded onAdded) {
  const std::unique_ptr<SendDetectionStrategy> strategy = DetectionStrategyFactory::getStrategy(_queue);
  QList<ConflictDescription> conflicts = strategy->hasConflict(items, targets ? &*targets : nullptr, targetFolder);
  QList<RFileItem::Ptr> free;
  for (const RFileItem::Ptr& item : std::as_const(items)) {
    if (!item) continue;
    const bool conflicting = std::any_of(conflicts.cbegin(), conflicts.cend(), [&item](const ConflictDescription& c) {
      return c.fileItem && c.fileItem->fullPath == item->fullPath;
    });
    if (!conflicting) free << item;
  }
  int count = 0;
  if (!conflicts.isEmpty() && !_deps.closed()) {
    QCoro::Task<int> asking = _handleConflictFiles(isDownload, conflicts, sourceType, outerConfirm, onAdded);
    count += co_await std::move(asking);
  }
  if (!free.isEmpty() && !_deps.closed()) {
    QCoro::Task<int> starting = _handleNoConflictFiles(isDownload, free, sourceType, targetFolder, onAdded);
    count += co_await std::move(starting);
  }
  co_return count;
}

QCoro::Task<int> TransferCommands::_handleConflictFiles(bool isDownload, QList<ConflictDescription> conflicts,
                                                        FileTransferSourceType sourceType, OuterConfirm outerConfirm,
                                                        OnAdded onAdded) {
  int count = 0;
  for (const ConflictDescription& conflict : std::as_const(conflicts)) {
    if (_deps.closed()) break;
    const FileConflictDialogText text = buildFileConflictDialogText(conflict);
    FileTransferSourceType itemSource = conflict.existing ? conflict.existing->sourceType : FileTransferSourceType::remoteFile;
    if (itemSource != sourceType) {
      if (itemSource == FileTransferSourceType::flashTransfer) {
        itemSource = FileTransferSourceType::flashTransferToRemoteFile;
      } else if (itemSource == FileTransferSourceType::remoteFile) {
        itemSource = FileTransferSourceType::remoteFileToFlashTransfer;
      }
    }
    bool accepted = false;
    if (outerConfirm) {
      QCoro::Task<std::optional<bool>> asking = outerConfirm(_remoteId, conflict.fileItem, text.title, text.content,
                                                            text.cancelText, text.sureText);
      accepted = (co_await std::move(asking)).value_or(false);
    } else {
      QCoro::Task<bool> asking = _confirmConflict(conflict, text);
      accepted = co_await std::move(asking);
    }
    if (!accepted || _deps.closed()) continue;
    // The existing target is left alone: the core writes "<name>.###" and puts it in the target's
    // place only once whole, so a cancelled or failed overwrite keeps the user's file, and a
    // resume keeps its part file.
    const FileTransferItem::Ptr item = _createTransferItem(
        conflict.fileItem, itemSource, conflict.targetFolder,
        isDownload ? FileTransferType::download : FileTransferType::upload);
    if (onAdded) {
      QCoro::Task<> telling = onAdded(_remoteId, {item});
      co_await std::move(telling);
    }
    QCoro::Task<bool> starting = _start(item, isDownload);
    if (co_await std::move(starting)) ++count;
  }
  co_return count;
}

QCoro::Task<int> TransferCommands::_handleNoConflictFiles(bool isDownload, QList<RFileItem::Ptr> items,
                                                          FileTransferSourceType sourceType, QString targetFolder,
                                                          OnAdded onAdded) {
  int count = 0;
  QList<FileTransferItem::Ptr> added;
  for (const RFileItem::Ptr& fileItem : std::as_const(items)) {
    if (_deps.closed()) break;
    // A flash transfer replaces a same-named target as the core lands the file whole, not before.
    const FileTransferItem::Ptr item = _createTransferItem(
        fileItem, sourceType, targetFolder, isDownload ? FileTransferType::download : FileTransferType::upload);
    QCoro::Task<bool> starting = _start(item, isDownload);
    // Only what the core took counts: a batch it refused whole answers false.
    if (co_await std::move(starting)) ++count;
    added << item;
  }
  if (onAdded && !added.isEmpty()) {
    QCoro::Task<> telling = onAdded(_remoteId, added);
    co_await std::move(telling);
  }
  co_return count;
}

QCoro::Task<bool> TransferCommands::_start(FileTransferItem::Ptr item, bool isDownload) {
  if (!_engine) co_return false;
  QCoro::Task<bool> starting = _engine->startTransfer(item->fileItem, isDownload, item->dstPath.value_or(QString()), item);
  const bool accepted = co_await std::move(starting);
  co_return accepted;
}

QCoro::Task<bool> TransferCommands::_confirmConflict(ConflictDescription conflict, FileConflictDialogText text) {
  if (_deps.closed()) co_return false;
  const ConfirmKind kind = offersOverwrite(conflict) ? ConfirmKind::overwrite : ConfirmKind::skipOrCancel;
  const AppLocalizations& texts = l10n();
  QCoro::Task<std::optional<bool>> asking =
      _askConfirm(text.title, text.content, texts.skip(), text.sureText.value_or(texts.cover()), kind);
  const std::optional<bool> answer = co_await std::move(asking);
  if (!answer) co_return false;
  QString action;
  QString acceptedValue;
  if (conflict.conflictType == FileConflictType::transferListConflict) {
    action = u"重新传输提示"_s;
    acceptedValue = u"重新传输"_s;
  } else if (conflict.sendConflictType == SendConflictType::resumeTransfer) {
    action = u"续传提示"_s;
    acceptedValue = u"续传"_s;
  } else {
    action = u"已存在文件提示"_s;
    acceptedValue = u"覆盖"_s;
  }
  if (_deps.track) _deps.track(action, *answer ? acceptedValue : u"跳过"_s);
  co_return *answer;
}

QCoro::Task<std::optional<bool>> TransferCommands::_askConfirm(QString title, QString content,
                                                              std::optional<QString> cancelText,
                                                              std::optional<QString> sureText, ConfirmKind kind) {
  const std::shared_ptr<DialogConfirmAdapter> adapter = _confirmAdapter;
  if (!adapter) co_return false;
  QCoro::Task<std::optional<bool>> asking = adapter->confirm(title, content, cancelText, sureText, kind);
  const std::optional<bool> answer = co_await std::move(asking);
  co_return answer;
}

QCoro::Task<> TransferCommands::_deleteTmpFile(FileTransferItem::Ptr item) {
  if (!item || !item->fileItem) co_return;
  const bool isUpload = item->transferType == FileTransferType::upload;
  const QChar separator = isUpload ? (_deps.isRemoteWindows() ? u'\\' : u'/') : localSeparatorOfTransfers();
  const QString folder = item->dstPath.value_or(QString());
  const std::optional<QString> path = joinedInside(folder, item->getFileName(), separator, kUnfinishedSuffix);
  if (!path) {
    VnLogger::warning(kTransferCommandsTag + u"[_deleteTmpFile] not deleted, the name would leave the folder: "_s + folder +
                      u", name: "_s + item->getFileName());
    co_return;
  }
  const TransferDeps::DeleteOperation& deletion = isUpload ? _deps.deleteRemoteFile : _deps.deleteLocalFile;
  if (!deletion) co_return;
  QCoro::Task<> deleting = deletion({item->fileItem}, *path);
  co_await std::move(deleting);
}

FileTransferItem::Ptr TransferCommands::_createTransferItem(const RFileItem::Ptr& fileItem,
                                                            FileTransferSourceType sourceType,
                                                            const QString& targetFolder, FileTransferType type) const {
  // An upload's name is this PC's file name, read by this PC's rules.
  const bool windowsRules = type == FileTransferType::download ? _deps.isRemoteWindows() : localUsesWindowsRules();
  const QString id = generateFileTransferId(fileItem->fileName, windowsRules, _remoteId, type);
  return std::make_shared<FileTransferItem>(targetFolder, fileItem, fileItem->fileName, fileItem->fullPath, id, type,
                                            sourceType);
}

QCoro::Task<QString> TransferCommands::startDirectTransfer(QString targetFolder, bool isUpload, QString sourcePath) {
  const FileTransferType type = isUpload ? FileTransferType::upload : FileTransferType::download;
  const bool windowsRules = isUpload ? localUsesWindowsRules() : _deps.isRemoteWindows();
  const QString name = lastComponentOf(sourcePath, windowsRules);
  RFileItem::CopyArgs args;
  args.fullPath = sourcePath;
  const RFileItem::Ptr fileItem = RFileItem::copy(name, args);
  const QString id = generateFileTransferId(name, windowsRules, _remoteId, type);
  auto item = std::make_shared<FileTransferItem>(targetFolder, fileItem, name, sourcePath, id, type,
                                                 FileTransferSourceType::remoteFile);
  item->setTransferState(FileTransferState::transferring);
  if (_engine) {
    QCoro::Task<bool> starting = _engine->startTransfer(fileItem, !isUpload, targetFolder, item);
    co_await std::move(starting);
  }
  co_return id;
}

void TransferCommands::pause(const FileTransferItem::Ptr& item) {
  if (!_engine) return;
  [[maybe_unused]] QCoro::Task<bool> started = _engine->pauseOne(item);
}

void TransferCommands::resume(const FileTransferItem::Ptr& item) {
  if (!_engine) return;
  [[maybe_unused]] QCoro::Task<bool> started = _engine->resumeOne(item);
}

QCoro::Task<bool> TransferCommands::cancel(FileTransferItem::Ptr item) {
  if (!_engine) co_return false;
  QCoro::Task<bool> cancelling = _engine->cancelOne(item, [this](FileTransferItem::Ptr done) { return _deleteTmpFile(done); });
  const bool done = co_await std::move(cancelling);
  co_return done;
}

QCoro::Task<bool> TransferCommands::cancelAll() {
  if (!_engine) co_return false;
  QCoro::Task<bool> cancelling = _engine->cancelAll([this](FileTransferItem::Ptr done) { return _deleteTmpFile(done); });
  const bool done = co_await std::move(cancelling);
  co_return done;
}

QCoro::Task<bool> TransferCommands::pauseAll() {
  if (!_engine) co_return false;
  QCoro::Task<bool> pausing = _engine->pauseAll();
  const bool done = co_await std::move(pausing);
  co_return done;
}

QCoro::Task<bool> TransferCommands::resumeAll() {
  if (!_engine) co_return false;
  QCoro::Task<bool> resuming = _engine->resumeAll();
  const bool done = co_await std::move(resuming);
  co_return done;
}
