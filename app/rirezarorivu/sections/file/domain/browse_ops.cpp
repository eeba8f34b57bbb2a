#include "browse_ops.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <exception>
#include <utility>
#include <vector>

#include "file_item_attrs.h"
#include "file_ui_effects.h"
#include "file_workspace.h"
#include "isolate.h"
#include "remote_file_path_store.h"
#include "remote_file_service.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBrowseTag = u"[browse_ops] "_s;

QString browseErrorText(const std::exception& error) { return QString::fromUtf8(error.what()); }

QString itemText(const RFileItem::Ptr& item) { return item ? item->toString() : u"null"_s; }

// A link is removed itself, never what it points to; a folder goes with everything in it (links
// inside it included, their targets untouched).
bool removeLocalTarget(const QString& path, bool isFolder) {
  const QFileInfo info(path);
  if (info.isSymLink()) return QFile::remove(path);
  if (isFolder) return info.isDir() && QDir(path).removeRecursively();
  return info.isFile() && QFile::remove(path);
}

}  // namespace

BrowseOps::BrowseOps(std::shared_ptr<RemoteFileService> fileService, RemoteFilePathStore& pathStore,
                     LocalFileWorkspace& localWorkspace, RemoteFileWorkspace& remoteWorkspace,
                     FileHostContext hostContext, UiEffectsSource uiEffects, CommonModuleConfig commonConfig,
                     BrowseOpsServices services)
    : _fileService(std::move(fileService)),
      _pathStore(pathStore),
      _localWorkspace(localWorkspace),
      _remoteWorkspace(remoteWorkspace),
      _hostContext(std::move(hostContext)),
      _uiEffects(std::move(uiEffects)),
      _commonConfig(std::move(commonConfig)),
      _services(std::move(services)) {}

BrowseOps::~BrowseOps() { *_alive = false; }

QString BrowseOps::localPath() const {
  return _localWorkspace.currentPath.isEmpty() ? _pathStore.lastLocalPath : _localWorkspace.currentPath;
}

QString BrowseOps::remotePath() const {
  return _remoteWorkspace.currentPath.isEmpty() ? _pathStore.lastRemotePath : _remoteWorkspace.currentPath;
}

void BrowseOps::setLocalPath(const QString& path) {
  _pathStore.lastLocalPath = path;
  _localWorkspace.currentPath = path;
}

void BrowseOps::setRemotePath(const QString& path) {
  _pathStore.lastRemotePath = path;
  _remoteWorkspace.currentPath = path;
}

FileWorkspace& BrowseOps::workspaceOf(bool isLocal) const {
  if (isLocal) return _localWorkspace;
  return _remoteWorkspace;
}

void BrowseOps::reportError(FileOperateErrorType type, const QString& filepath, bool isLocal) const {
  if (FileUiEffects* page = _uiEffects ? _uiEffects() : nullptr) page->onOperateError(type, filepath, isLocal);
}

bool BrowseOps::isNeedEnumDropdownFileList(const std::optional<QString>& path) {
  if (!path) return false;
  return path->isEmpty() || path->toLower() == u"#drives"_s;
}

QString BrowseOps::getQuickListDefaultPath(bool isLocalHost) const {
  switch (_hostContext.systemType(isLocalHost)) {
    case SystemType::linux: return u"/"_s;
    case SystemType::android: return u"/sdcard"_s;
    default: return {};
  }
}

void BrowseOps::addLinuxRootItemIfNeeded(const RFileItem::Ptr& item, bool isLocalHost) const {
  if (!item || _hostContext.systemType(isLocalHost) != SystemType::linux) return;
  RFileItem::CopyArgs args;
  args.source = item;
  item->items.prepend(RFileItem::copy(item->fullPath, args));
}

QCoro::Task<RFileItem::Ptr> BrowseOps::quickListing(QString path, bool isLocal, QString operation) {
  const QString side = isLocal ? u"local"_s : u"remote"_s;
  VnLogger::debug(kBrowseTag + u"["_s + operation + u"] enum "_s + side + u" quick file, filepath: "_s + path);
  const std::shared_ptr<bool> alive = _alive;
  try {
    QCoro::Task<RFileItem::Ptr> listing =
        isLocal ? _fileService->enumLocalFile(path, true) : _fileService->enumRemoteFile(path, true);
    RFileItem::Ptr item = co_await std::move(listing);
    if (!*alive) co_return item;
    VnLogger::debug(kBrowseTag + u"["_s + operation + u"] enum "_s + side + u" quick file success, filepath: "_s + path +
                    u", "_s + side + u"FileItem: "_s + itemText(item));
    if (!item) {
      reportError(FileOperateErrorType::pathIsNotValid);
      VnLogger::error(kBrowseTag + u"["_s + operation + u"] failed, got null RFileItem when enumerating "_s + side +
                      u" file: "_s + path);
    }
    co_return item;
  } catch (const std::exception& error) {
    if (*alive) reportError(FileOperateErrorType::pathIsNotValid);
    VnLogger::error(kBrowseTag + u"["_s + operation + u"] failed to enumerate "_s + side + u" file: "_s +
                    browseErrorText(error));
  }
  co_return RFileItem::Ptr();
}

QCoro::Task<RFileItem::Ptr> BrowseOps::enumLocalQuickFile(QString path) {
  QCoro::Task<RFileItem::Ptr> listing = quickListing(path, true, u"enumLocalQuickFile"_s);
  RFileItem::Ptr item = co_await std::move(listing);
  co_return item;
}

QCoro::Task<RFileItem::Ptr> BrowseOps::enumRemoteQuickFile(QString path) {
  QCoro::Task<RFileItem::Ptr> listing = quickListing(path, false, u"enumRemoteQuickFile"_s);
  RFileItem::Ptr item = co_await std::move(listing);
  co_return item;
}

QCoro::Task<RFileItem::Ptr> BrowseOps::enumDropdownFiles(QString path, bool isLocal) {
  QCoro::Task<RFileItem::Ptr> listing = isLocal ? enumLocalQuickFile(path) : enumRemoteQuickFile(path);
  RFileItem::Ptr item = co_await std::move(listing);
  co_return item;
}

// The drives list of a side, with its dropdown list filled from the same entries.
QCoro::Task<RFileItem::Ptr> BrowseOps::drivesListing(std::optional<QString> filepath, bool isLocal) {
  const QString operation = isLocal ? u"[enumLocalFile] enum local file"_s : u"[enumRemoteFile] enum remote file"_s;
  const QString head = kBrowseTag + operation + u", isNeedEnumDropdownFileList: true, filepath: "_s + filepath.value_or(u"null"_s);
  VnLogger::debug(head);
  const QString defaultPath = getQuickListDefaultPath(isLocal);
  const quint64 ticket = startListing(isLocal);
  const std::shared_ptr<bool> alive = _alive;
  QCoro::Task<RFileItem::Ptr> listing = isLocal ? enumLocalQuickFile(defaultPath) : enumRemoteQuickFile(defaultPath);
  const RFileItem::Ptr quick = co_await std::move(listing);
  if (!*alive) co_return quick;
  addLinuxRootItemIfNeeded(quick, isLocal);
  const QList<RFileItem::Ptr> quickItems = quick ? quick->items : QList<RFileItem::Ptr>();
  QList<RFileItem::Ptr> entries;
  for (const RFileItem::Ptr& entry : quickItems) {
    if (entry && entry->specialName != RFileItem::kDrives) entries << entry;
  }
  RFileItem::Ptr drives = RFileItem::drivesFiles(entries, quick);
  if (!takeListing(isLocal, ticket, RFileItem::kDrives)) co_return drives;
  workspaceOf(isLocal).dropdownItems = quickItems;
  if (isLocal) {
    localOpenResult(drives, false);
  } else {
    remoteOpenResult(drives);
  }
  VnLogger::debug(head + u", fileItem: "_s + itemText(drives));
  co_return drives;
}

quint64 BrowseOps::startListing(bool isLocal) { return ++_listingsStarted[isLocal ? 1 : 0]; }

bool BrowseOps::takeListing(bool isLocal, quint64 ticket, const QString& path) {
  quint64& shown = _listingShown[isLocal ? 1 : 0];
  if (ticket < shown) {
    VnLogger::debug(kBrowseTag + u"[takeListing] a listing answered after a later one was shown is dropped, filepath: "_s +
                    path);
    return false;
  }
  shown = ticket;
  return true;
}

QCoro::Task<RFileItem::Ptr> BrowseOps::enumRemoteFile(std::optional<QString> filepath) {
  if (isNeedEnumDropdownFileList(filepath) ||
      (filepath && !_hostContext.hasPermissionInParentDir(*filepath, false))) {
    QCoro::Task<RFileItem::Ptr> drives = drivesListing(filepath, false);
    RFileItem::Ptr item = co_await std::move(drives);
    co_return item;
  }
  const std::shared_ptr<bool> alive = _alive;
  try {
    QString path = filepath ? *filepath : RemoteFilePathStore::pathByPlatform(_hostContext.remoteExpressPlatform());
    path = RemoteFilePathStore::fixPathPrefixesIfNeeded(path, _hostContext.isRemoteWindows());
    const quint64 ticket = startListing(false);
    QCoro::Task<RFileItem::Ptr> listing = _fileService->enumRemoteFile(path, true);
    RFileItem::Ptr item = co_await std::move(listing);
    if (!*alive) co_return item;
    VnLogger::debug(kBrowseTag + u"[enumRemoteFile] enum remote file success, filepath: "_s + path +
                    u", remoteFileItem: "_s + itemText(item));
    if (takeListing(false, ticket, path)) remoteOpenResult(item);
    co_return item;
  } catch (const std::exception& error) {
    if (*alive) reportError(FileOperateErrorType::pathIsNotValid);
    VnLogger::error(kBrowseTag + u"[enumRemoteFile] failed to enumerate remote file: "_s + browseErrorText(error));
  }
  co_return RFileItem::Ptr();
}

void BrowseOps::remoteOpenResult(const RFileItem::Ptr& item) {
  if (!item || !item->isExist) {
    reportError(FileOperateErrorType::pathIsNotValid);
    const bool fallBack = _remoteWorkspace.lastOpenSucceeded;
    // Cleared before the fallback starts, so that its own failure cannot start another.
    _remoteWorkspace.lastOpenSucceeded = false;
    if (fallBack) {
      [[maybe_unused]] QCoro::Task<RFileItem::Ptr> fallback = enumRemoteFile(getQuickListDefaultPath(false));
    }
    return;
  }
  _pathStore.lastRemotePath = item->fullPath;
  _remoteWorkspace.applyOpenSuccess(item);
  _pathStore.persistLastRemotePath(item->fullPath);
  _remoteWorkspace.lastOpenSucceeded = true;
}

QCoro::Task<RFileItem::Ptr> BrowseOps::enumLocalFile(std::optional<QString> filepath) {
  QCoro::Task<RFileItem::Ptr> opening = openLocal(std::move(filepath), false);
  RFileItem::Ptr item = co_await std::move(opening);
  co_return item;
}

QCoro::Task<RFileItem::Ptr> BrowseOps::openLocal(std::optional<QString> filepath, bool isFallback) {
  if (isNeedEnumDropdownFileList(filepath) || (filepath && !_hostContext.hasPermissionInParentDir(*filepath, true))) {
    QCoro::Task<RFileItem::Ptr> drives = drivesListing(filepath, true);
    RFileItem::Ptr item = co_await std::move(drives);
    co_return item;
  }
  const std::shared_ptr<bool> alive = _alive;
  try {
    QString path;
    if (filepath) {
      path = *filepath;
    } else {
      QCoro::Task<QString> fallback = _pathStore.defaultLocalFilepath();
      path = co_await std::move(fallback);
      if (!*alive) co_return RFileItem::Ptr();
    }
    path = RemoteFilePathStore::fixPathPrefixesIfNeeded(path);
    VnLogger::debug(kBrowseTag + u"[enumLocalFile] enum local file, filepath: "_s + path);
    const quint64 ticket = startListing(true);
    QCoro::Task<RFileItem::Ptr> listing = _fileService->enumLocalFile(path, true);
    RFileItem::Ptr item = co_await std::move(listing);
    if (!*alive) co_return item;
    VnLogger::debug(kBrowseTag + u"[enumLocalFile] enum local file success, filepath: "_s + path +
                    u", localFileItem: "_s + itemText(item));
    if (takeListing(true, ticket, path)) localOpenResult(item, isFallback);
    co_return item;
  } catch (const std::exception& error) {
    if (*alive) reportError(FileOperateErrorType::pathIsNotValid);
    VnLogger::error(kBrowseTag + u"[enumLocalFile] failed to enumerate local file: "_s + browseErrorText(error));
  }
  co_return RFileItem::Ptr();
}

void BrowseOps::localOpenResult(const RFileItem::Ptr& item, bool isFallback) {
  if (!item || !item->isExist) {
    reportError(FileOperateErrorType::pathIsNotValid);
    if (_localWorkspace.lastOpenSucceeded && !isFallback) {
      [[maybe_unused]] QCoro::Task<RFileItem::Ptr> fallback = openLocal(getQuickListDefaultPath(true), true);
    }
  } else {
    _pathStore.lastLocalPath = item->fullPath;
    _localWorkspace.applyOpenSuccess(item);
    _pathStore.persistLastLocalPath(item->fullPath);
  }
  _localWorkspace.lastOpenSucceeded = true;
}

QCoro::Task<RFileItem::Ptr> BrowseOps::enumRemoteFileSimple(QString path, bool showToast) {
  const QString fixed = RemoteFilePathStore::fixPathPrefixesIfNeeded(path, _hostContext.isRemoteWindows());
  const std::shared_ptr<bool> alive = _alive;
  try {
    QCoro::Task<RFileItem::Ptr> listing = _fileService->enumRemoteFile(fixed, true);
    RFileItem::Ptr item = co_await std::move(listing);
    if (!*alive) co_return item;
    if (!item && showToast) {
      reportError(FileOperateErrorType::pathIsNotValid);
      VnLogger::error(kBrowseTag + u"[enumRemoteFileSimple] failed, got null RFileItem when enumerating remote file: "_s +
                      fixed);
    }
    co_return item;
  } catch (const std::exception& error) {
    if (*alive) reportError(FileOperateErrorType::pathIsNotValid);
    VnLogger::error(kBrowseTag + u"[enumRemoteFileSimple] exception thrown during enumerating remote file("_s + fixed +
                    u"): "_s + browseErrorText(error));
  }
  co_return RFileItem::Ptr();
}

QCoro::Task<RFileItem::Ptr> BrowseOps::enumLocalFileOnlyCurrentFile(QString path) {
  try {
    QCoro::Task<RFileItem::Ptr> listing = _fileService->enumLocalFile(path, false);
    RFileItem::Ptr item = co_await std::move(listing);
    co_return item;
  } catch (const std::exception& error) {
    VnLogger::error(kBrowseTag + u"[enumLocalFileOnlyCurrentFile] failed to enumerate local file: "_s + path +
                    u", error: "_s + browseErrorText(error));
  }
  co_return RFileItem::Ptr();
}

QCoro::Task<RFileItem::Ptr> BrowseOps::refreshLocalFile(QString path) {
  try {
    QCoro::Task<RFileItem::Ptr> opening = enumLocalFile(path.isEmpty() ? localPath() : path);
    RFileItem::Ptr item = co_await std::move(opening);
    co_return item;
  } catch (const std::exception& error) {
    VnLogger::error(kBrowseTag + u"[refreshLocalFile] failed, error: "_s + browseErrorText(error));
  }
  co_return RFileItem::Ptr();
}

QCoro::Task<RFileItem::Ptr> BrowseOps::refreshRemoteFile(QString path) {
  try {
    QCoro::Task<RFileItem::Ptr> opening = enumRemoteFile(path.isEmpty() ? remotePath() : path);
    RFileItem::Ptr item = co_await std::move(opening);
    co_return item;
  } catch (const std::exception& error) {
    VnLogger::error(kBrowseTag + u"[refreshRemoteFile] failed, error: "_s + browseErrorText(error));
  }
  co_return RFileItem::Ptr();
}

QCoro::Task<> BrowseOps::backRemoteFile() {
  const QString path = remotePath();
  if (path.isEmpty()) co_return;
  try {
    const QChar separator = _hostContext.isRemoteWindows() ? u'\\' : u'/';
    const qsizetype cut = path.lastIndexOf(separator);
    if (cut < 1) {
      setRemotePath(RemoteFilePathStore::pathByPlatform(_hostContext.remoteExpressPlatform()));
    } else {
      setRemotePath(path.left(cut));
    }
    [](BrowseOps* self, QString target) -> QCoro::Task<> {
      try {
        QCoro::Task<RFileItem::Ptr> opening = self->enumRemoteFile(target);
        co_await std::move(opening);
      } catch (const std::exception& error) {
        VnLogger::error(kBrowseTag + u"[backRemoteFile] failed, error: "_s + browseErrorText(error));
      }
    }(this, remotePath());
  } catch (const std::exception& error) {
    VnLogger::error(kBrowseTag + u"[backRemoteFile] failed, error: "_s + browseErrorText(error));
  }
}

QCoro::Task<> BrowseOps::backLocalFile() {
  const QString path = localPath();
  if (path.isEmpty()) co_return;
  try {
    // This PC's separator: local paths are this system's own.
    const QChar separator = FileHostContext::localSystemType() == SystemType::windows ? u'\\' : u'/';
    const qsizetype cut = path.lastIndexOf(separator);
    if (cut < 1) {
      const std::shared_ptr<bool> alive = _alive;
      QCoro::Task<QString> fallback = _pathStore.defaultLocalFilepath();
      const QString defaultPath = co_await std::move(fallback);
      if (!*alive) co_return;
      setLocalPath(defaultPath);
    } else {
      setLocalPath(path.left(cut));
    }
    [](BrowseOps* self, QString target) -> QCoro::Task<> {
      try {
        QCoro::Task<RFileItem::Ptr> opening = self->enumLocalFile(target);
        co_await std::move(opening);
      } catch (const std::exception& error) {
        VnLogger::error(kBrowseTag + u"[backLocalFile] failed, error: "_s + browseErrorText(error));
      }
    }(this, localPath());
  } catch (const std::exception& error) {
    VnLogger::error(kBrowseTag + u"[backLocalFile] failed, error: "_s + browseErrorText(error));
  }
}

QCoro::Task<> BrowseOps::createLocalFile(QString filepath) {
  [](BrowseOps* self, QString path) -> QCoro::Task<> {
    const std::shared_ptr<bool> alive = self->_alive;
    try {
      QCoro::Task<bool> creating = self->_fileService->createLocalFile(path);
      const bool created = co_await std::move(creating);
      if (!*alive) co_return;
      if (!created) {
        self->deletePreCreateFile(true);
        self->showCreateFolderFailed(path, true);
        co_return;
      }
    } catch (const std::exception& error) {
      VnLogger::error(kBrowseTag + u"[createLocalFile] create local file failed, filepath: "_s + path + u", error: "_s +
                      browseErrorText(error));
      co_return;
    }
    try {
      QCoro::Task<RFileItem::Ptr> refreshing = self->refreshLocalFile();
      co_await std::move(refreshing);
    } catch (const std::exception& error) {
      VnLogger::error(kBrowseTag + u"[createLocalFile] refresh local file failed, filepath: "_s + path +
                      u", error: "_s + browseErrorText(error));
    }
  }(this, filepath);
  co_return;
}

QCoro::Task<int> BrowseOps::createRemoteFile(QString filepath) {
  const std::shared_ptr<bool> alive = _alive;
  try {
    QCoro::Task<RFileItem::Ptr> listing = enumRemoteFileSimple(filepath, false);
    const RFileItem::Ptr existing = co_await std::move(listing);
    if (!*alive) co_return -1;
    if (existing && existing->isExist) co_return 1;
    QCoro::Task<bool> creating = _fileService->createRemoteFile(filepath);
    const bool accepted = co_await std::move(creating);
    co_return accepted ? 0 : -1;
  } catch (const std::exception& error) {
    VnLogger::error(kBrowseTag + u"[createRemoteFile] create remote file "_s + filepath + u" failed, error: "_s +
                    browseErrorText(error) + u", stackTrace: "_s);
  }
  co_return -1;
}

QCoro::Task<> BrowseOps::renameLocalFile(RFileItem::Ptr fileItem, QString newFilePath) {
  [](BrowseOps* self, QString from, QString to) -> QCoro::Task<> {
    const std::shared_ptr<bool> alive = self->_alive;
    bool renamed = false;
    try {
      QCoro::Task<bool> renaming = self->_fileService->renameLocalFile(from, to);
      renamed = co_await std::move(renaming);
    } catch (const std::exception& error) {
      VnLogger::error(kBrowseTag + u"[renameLocalFile] failed, error: "_s + browseErrorText(error));
    }
    if (!*alive) co_return;
    // A name the other side refused (one that leaves the folder, say) would otherwise just
    // snap back in the list with no word why.
    if (!renamed) self->reportError(FileOperateErrorType::renameFailed, to, true);
    try {
      QCoro::Task<RFileItem::Ptr> refreshing = self->refreshLocalFile();
      co_await std::move(refreshing);
    } catch (const std::exception& error) {
      VnLogger::error(kBrowseTag + u"[renameLocalFile] refresh failed, error: "_s + browseErrorText(error));
    }
  }(this, fileItem ? fileItem->fullPath : QString(), newFilePath);
  co_return;
}

QCoro::Task<> BrowseOps::renameRemoteFile(RFileItem::Ptr fileItem, QString newFilePath) {
  [](BrowseOps* self, QString from, QString to) -> QCoro::Task<> {
    const std::shared_ptr<bool> alive = self->_alive;
    bool renamed = false;
    try {
      QCoro::Task<bool> renaming = self->_fileService->renameRemoteFile(from, to);
      renamed = co_await std::move(renaming);
    } catch (const std::exception& error) {
      VnLogger::error(kBrowseTag + u"[renameRemoteFile] failed, error: "_s + browseErrorText(error));
    }
    if (!*alive) co_return;
    // A name the other side refused (one that leaves the folder, say) would otherwise just
    // snap back in the list with no word why.
    if (!renamed) self->reportError(FileOperateErrorType::renameFailed, to, false);
    try {
      QCoro::Task<RFileItem::Ptr> refreshing = self->refreshRemoteFile();
      co_await std::move(refreshing);
    } catch (const std::exception& error) {
      VnLogger::error(kBrowseTag + u"[renameRemoteFile] refresh failed, error: "_s + browseErrorText(error));
    }
  }(this, fileItem ? fileItem->fullPath : QString(), newFilePath);
  co_return;
}

QCoro::Task<> BrowseOps::deleteLocalFile(QList<RFileItem::Ptr> fileItems, std::optional<QString> specialPath) {
  try {
    std::vector<QCoro::Task<bool>> removals;
    for (const RFileItem::Ptr& item : std::as_const(fileItems)) {
      if (!item) continue;
      const QString target = specialPath && !specialPath->isEmpty() ? *specialPath : item->fullPath;
      const bool isFolder = item->isDir;
      const QFileInfo info(target);
      if (!(info.exists() || info.isSymLink())) continue;
      if (!info.isSymLink() && (isFolder ? !info.isDir() : info.isDir())) continue;
      removals.push_back(vn::toolkit::Isolate::run([target, isFolder] { return removeLocalTarget(target, isFolder); }));
    }
    const std::shared_ptr<bool> alive = _alive;
    for (QCoro::Task<bool>& removal : removals) co_await std::move(removal);
    if (!*alive) co_return;
    QCoro::Task<RFileItem::Ptr> refreshing = refreshLocalFile();
    co_await std::move(refreshing);
  } catch (const std::exception& error) {
    VnLogger::error(kBrowseTag + u"[deleteLocalFile] delete local file failed, error: "_s + browseErrorText(error));
  }
}

QCoro::Task<> BrowseOps::deleteRemoteFile(QList<RFileItem::Ptr> fileItems, std::optional<QString> specialPath) {
  try {
    std::vector<QCoro::Task<bool>> deletions;
    for (const RFileItem::Ptr& item : std::as_const(fileItems)) {
      const QString target = specialPath && !specialPath->isEmpty() ? *specialPath : (item ? item->fullPath : QString());
      deletions.push_back(_fileService->deleteRemoteFile(target));
    }
    const std::shared_ptr<bool> alive = _alive;
    for (QCoro::Task<bool>& deletion : deletions) co_await std::move(deletion);
    if (!*alive) co_return;
    QCoro::Task<RFileItem::Ptr> refreshing = refreshRemoteFile();
    co_await std::move(refreshing);
  } catch (const std::exception& error) {
    VnLogger::error(kBrowseTag + u"[deleteRemoteFile] delete remote file failed, error: "_s + browseErrorText(error));
  }
}

QString BrowseOps::_generateUniqueName(const QString& baseName, const QList<RFileItem::Ptr>& entries) {
  QString candidate = baseName;
  int n = 1;
  auto taken = [&entries](const QString& name) {
    const QString wanted = name.trimmed();
    for (const RFileItem::Ptr& entry : entries) {
      if (entry && entry->fileName.trimmed() == wanted) return true;
    }
    return false;
  };
  while (taken(candidate)) {
    candidate = baseName + u"（"_s + QString::number(n) + u"）"_s;
    ++n;
  }
  return candidate;
}

RFileItem::Ptr BrowseOps::preAddNewFold(const QString& baseName, bool isRemote) {
  FileWorkspace& workspace = workspaceOf(!isRemote);
  const RFileItem::Ptr folder = workspace.currentItem;
  if (!folder) return nullptr;
  const QString name = _generateUniqueName(baseName, folder->items);
  const bool isWindows = isRemote ? _hostContext.remotePlatform() == SystemType::windows
                                  : FileHostContext::localSystemType() == SystemType::windows;
  RFileItem::Ptr placeholder = ExtensionViewModelOnRFileItem::preAddNewFold(*folder, name, isWindows);
  Q_EMIT workspace.changed();
  return placeholder;
}

void BrowseOps::deletePreCreateFile(bool isLocal, const std::function<void(const RFileItem::Ptr&)>& fileItemCallback) {
  const RFileItem::Ptr folder = workspaceOf(isLocal).currentItem;
  if (!folder) return;
  for (qsizetype i = folder->items.size() - 1; i >= 0; --i) {
    const RFileItem::Ptr entry = folder->items.at(i);
    if (!entry || !ExtensionViewModelOnRFileItem::isPreCreate(*entry)) continue;
    folder->items.removeAt(i);
    if (fileItemCallback) fileItemCallback(entry);
  }
}

void BrowseOps::showCreateFolderFailed(const QString& filepath, bool isLocal) {
  reportError(FileOperateErrorType::createFolderFailed, filepath, isLocal);
}

bool BrowseOps::canModifyRemoteHidden() const {
  const std::optional<QString> owner = _hostContext.ownerId();
  if (!owner) return true;
  if (!_userId) _userId = _services.userId ? _services.userId() : QString();
  if (!_userId->isEmpty() && *_userId == *owner) return true;
  if (_hostContext.ownedFastcode()) return true;
  return !_hostContext.needHideHiddenFile();
}

QCoro::Task<> BrowseOps::loadUserConfig() {
  if (!_services.getCommonConfig) co_return;
  std::optional<UserConfigPayload> payload;
  const std::shared_ptr<bool> alive = _alive;
  try {
    QCoro::Task<std::optional<UserConfigPayload>> asking = _services.getCommonConfig();
    payload = co_await std::move(asking);
  } catch (const std::exception& error) {
    VnLogger::error(kBrowseTag + u"[loadUserConfig] failed, error: "_s + browseErrorText(error));
  }
  if (!payload || !*alive) co_return;
  for (const ConfigModule& module : payload->configurations) {
    const auto* common = module.configAs<CommonModuleConfig>();
    if (!common) continue;
    _commonConfig = *common;
    _localWorkspace.setShowHidden(common->isShowLocalHiddenFile.value_or(false));
    _remoteWorkspace.setShowHidden(canModifyRemoteHidden() && common->isShowRemoteHiddenFile.value_or(false));
    co_return;
  }
}

void BrowseOps::persistShowHidden(FileSide side, bool showHidden) {
  _commonConfig = side == FileSide::local ? _commonConfig.copyWith(showHidden, std::nullopt)
                                          : _commonConfig.copyWith(std::nullopt, showHidden);
  if (_services.saveCommonConfig) _services.saveCommonConfig(_commonConfig);
}

BrowseDelegate BrowseOps::toDelegate() {
  BrowseDelegate d;
  d.enumLocalFile = [this](std::optional<QString> filepath) { return enumLocalFile(std::move(filepath)); };
  d.enumRemoteFile = [this](std::optional<QString> filepath) { return enumRemoteFile(std::move(filepath)); };
  d.refreshLocalFile = [this](QString path) { return refreshLocalFile(std::move(path)); };
  d.refreshRemoteFile = [this](QString path) { return refreshRemoteFile(std::move(path)); };
  d.backLocalFile = [this] { return backLocalFile(); };
  d.backRemoteFile = [this] { return backRemoteFile(); };
  d.createLocalFile = [this](QString filepath) { return createLocalFile(std::move(filepath)); };
  d.createRemoteFile = [this](QString filepath) { return createRemoteFile(std::move(filepath)); };
  d.renameLocalFile = [this](RFileItem::Ptr item, QString path) { return renameLocalFile(std::move(item), std::move(path)); };
  d.renameRemoteFile = [this](RFileItem::Ptr item, QString path) { return renameRemoteFile(std::move(item), std::move(path)); };
  d.deleteLocalFile = [this](QList<RFileItem::Ptr> items, std::optional<QString> special) {
    return deleteLocalFile(std::move(items), std::move(special));
  };
  d.deleteRemoteFile = [this](QList<RFileItem::Ptr> items, std::optional<QString> special) {
    return deleteRemoteFile(std::move(items), std::move(special));
  };
  d.preAddNewFold = [this](QString baseName, bool isRemote) { return preAddNewFold(baseName, isRemote); };
  d.persistShowHidden = [this](FileSide side, bool showHidden) { persistShowHidden(side, showHidden); };
  d.canModifyRemoteHidden = [this] { return canModifyRemoteHidden(); };
  d.defaultPath = [this](FileSide side) { return getQuickListDefaultPath(side == FileSide::local); };
  d.enumDropdownFiles = [this](QString filepath, FileSide side) {
    return enumDropdownFiles(std::move(filepath), side == FileSide::local);
  };
  d.addLinuxRootItemIfNeeded = [this](RFileItem::Ptr item, FileSide side) {
    addLinuxRootItemIfNeeded(item, side == FileSide::local);
  };
  return d;
}
