#include "browse_commands.h"

#include <exception>
#include <utility>

#include "browse_controller.h"
#include "file_item_attrs.h"
#include "file_workspace.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

bool hasConflictingEditName(const RFileItem& entry, const QList<RFileItem::Ptr>& entries) {
  const QString wanted = ExtensionViewModelOnRFileItem::editFullPath(entry).toLower();
  for (const RFileItem::Ptr& other : entries) {
    if (other && other->fullPath.toLower() == wanted) return true;
  }
  return false;
}

BrowseCommands::BrowseCommands(BrowseController& controller, PluginFileIoAdapter& fileIo, BrowseDelegate delegate)
    : _controller(controller), _fileIo(fileIo), _delegate(std::move(delegate)) {}

BrowseCommands::~BrowseCommands() { *_alive = false; }

FileWorkspace& BrowseCommands::workspace(FileSide side) const {
  if (side == FileSide::local) return _controller.local();
  return _controller.remote();
}

QCoro::Task<RFileItem::Ptr> BrowseCommands::open(FileSide side, QString path) {
  QCoro::Task<RFileItem::Ptr> opening =
      side == FileSide::remote ? _delegate.enumRemoteFile(path) : _delegate.enumLocalFile(path);
  RFileItem::Ptr item = co_await std::move(opening);
  co_return item;
}

QString BrowseCommands::defaultPath(FileSide side) const { return _delegate.defaultPath(side); }

QCoro::Task<RFileItem::Ptr> BrowseCommands::openDefault(FileSide side) {
  QCoro::Task<RFileItem::Ptr> opening = open(side, defaultPath(side));
  RFileItem::Ptr item = co_await std::move(opening);
  co_return item;
}

QCoro::Task<> BrowseCommands::loadDropdown(FileSide side) {
  const QString path = defaultPath(side);
  const std::shared_ptr<bool> alive = _alive;
  QCoro::Task<RFileItem::Ptr> listing = _delegate.enumDropdownFiles(path, side);
  const RFileItem::Ptr item = co_await std::move(listing);
  if (!*alive) co_return;
  _delegate.addLinuxRootItemIfNeeded(item, side);
  FileWorkspace& ws = workspace(side);
  ws.dropdownItems = item ? item->items : QList<RFileItem::Ptr>();
  Q_EMIT ws.changed();
}

QCoro::Task<RFileItem::Ptr> BrowseCommands::refresh(FileSide side) {
  QCoro::Task<RFileItem::Ptr> opening =
      side == FileSide::remote ? _delegate.refreshRemoteFile(QString()) : _delegate.refreshLocalFile(QString());
  RFileItem::Ptr item = co_await std::move(opening);
  co_return item;
}

QCoro::Task<> BrowseCommands::back(FileSide side) {
  if (side == FileSide::remote) {
    [[maybe_unused]] QCoro::Task<> started = _delegate.backRemoteFile();
    co_return;
  }
  QCoro::Task<> going = _delegate.backLocalFile();
  co_await std::move(going);
}

RFileItem::Ptr BrowseCommands::startEdit(const RFileItem::Ptr& entry, FileSide side) {
  FileWorkspace& ws = workspace(side);
  ws.editingItem = entry;
  Q_EMIT ws.changed();
  return ws.editingItem;
}

RFileItem::Ptr BrowseCommands::updateEditName(const RFileItem::Ptr& entry, FileSide side) {
  FileWorkspace& ws = workspace(side);
  if (entry && ws.editingItem) {
    const QString path = ExtensionViewModelOnRFileItem::editFullPath(*entry);
    if (!path.isEmpty()) ExtensionViewModelOnRFileItem::editFullPath(*ws.editingItem, path);
  }
  return ws.editingItem;
}

QCoro::Task<RFileItem::Ptr> BrowseCommands::submitEdit(ConfirmFunction confirm, FileSide side) {
  FileWorkspace& ws = workspace(side);
  const RFileItem::Ptr entry = ws.editingItem;
  if (!entry) co_return RFileItem::Ptr();
  if (side == FileSide::local && ExtensionViewModelOnRFileItem::isRename(*entry)) {
    const QString typed = ExtensionViewModelOnRFileItem::editName(*entry);
    if (typed.isEmpty() || typed == entry->fileName) {
      ExtensionViewModelOnRFileItem::rename(*entry, false);
      ws.editingItem = nullptr;
      Q_EMIT ws.changed();
      co_return RFileItem::Ptr();
    }
  }
  const std::shared_ptr<bool> alive = _alive;
  try {
    const QList<RFileItem::Ptr> entries = ws.currentItem ? ws.currentItem->items : QList<RFileItem::Ptr>();
    if (confirm && hasConflictingEditName(*entry, entries)) {
      QCoro::Task<bool> asking = confirm(FileOperateConfirmType::isNameExist, entry);
      const bool goOn = co_await std::move(asking);
      if (!goOn || !*alive) co_return entry;
    }
    const QString target = ExtensionViewModelOnRFileItem::editFullPath(*entry);
    if (ExtensionViewModelOnRFileItem::isRenameNewFold(*entry)) {
      [[maybe_unused]] QCoro::Task<> creating = createFolder(target, side);
    } else {
      QCoro::Task<> renaming = renameItem(entry, target, side);
      co_await std::move(renaming);
      if (!*alive) co_return entry;
    }
    ExtensionViewModelOnRFileItem::rename(*entry, false);
    ExtensionViewModelOnRFileItem::renameNewFold(*entry, false);
    ws.editingItem = nullptr;
    Q_EMIT ws.changed();
  } catch (const std::exception& error) {
    VnLogger::error(u"[browse_commands] [submitEdit] failed, error: "_s + QString::fromUtf8(error.what()));
  }
  co_return entry;
}

void BrowseCommands::endEdit() {
  [[maybe_unused]] QCoro::Task<RFileItem::Ptr> local = submitEdit({}, FileSide::local);
  [[maybe_unused]] QCoro::Task<RFileItem::Ptr> remote = submitEdit({}, FileSide::remote);
}

void BrowseCommands::cancelEdit() {
  _controller.local().editingItem = nullptr;
  _controller.remote().editingItem = nullptr;
}

QCoro::Task<> BrowseCommands::renameItem(RFileItem::Ptr entry, QString newFullPath, FileSide side) {
  QCoro::Task<> renaming = side == FileSide::remote ? _delegate.renameRemoteFile(entry, newFullPath)
                                                    : _delegate.renameLocalFile(entry, newFullPath);
  co_await std::move(renaming);
}

QCoro::Task<> BrowseCommands::createFolder(QString fullPath, FileSide side) {
  if (side == FileSide::remote) {
    QCoro::Task<int> creating = _delegate.createRemoteFile(fullPath);
    co_await std::move(creating);
  } else {
    QCoro::Task<> creating = _delegate.createLocalFile(fullPath);
    co_await std::move(creating);
  }
}

RFileItem::Ptr BrowseCommands::preAddNewFold(const QString& baseName, FileSide side) {
  return _delegate.preAddNewFold(baseName, side == FileSide::remote);
}

QCoro::Task<> BrowseCommands::deleteItems(QList<RFileItem::Ptr> entries, FileSide side,
                                          std::optional<QString> specialPath) {
  QCoro::Task<> deleting = side == FileSide::remote ? _delegate.deleteRemoteFile(entries, specialPath)
                                                    : _delegate.deleteLocalFile(entries, specialPath);
  co_await std::move(deleting);
}

void BrowseCommands::copySelection(FileSide side) { workspace(side).copyFromSelected(); }

void BrowseCommands::replaceSelection(const RFileItem::Ptr& entry, FileSide side, bool isForceSelect, bool isSingle) {
  workspace(side).replaceToSelected(entry, isForceSelect, isSingle);
}

void BrowseCommands::clearSelection(FileSide side) { workspace(side).clearSelected(); }

bool BrowseCommands::canModifyRemoteHidden() const {
  return _delegate.canModifyRemoteHidden ? _delegate.canModifyRemoteHidden() : true;
}

void BrowseCommands::toggleShowHidden(FileSide side) {
  if (side == FileSide::remote && !canModifyRemoteHidden()) return;
  setShowHidden(side, !workspace(side).showHidden());
}

void BrowseCommands::setShowHidden(FileSide side, bool value) {
  workspace(side).setShowHidden(value);
  _delegate.persistShowHidden(side, value);
}
