#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "browse_ops.h"
#include "file_browse_types.h"
#include "file_transfer_enums.h"
#include "model/file/r_file_item.h"

class BrowseController;
class FileWorkspace;
class PluginFileIoAdapter;

// Whether the name being typed on `entry` names an entry of `entries` (full paths compared in
// lower case, so a change of letter case alone counts).
bool hasConflictingEditName(const RFileItem& entry, const QList<RFileItem::Ptr>& entries);

// The browsing commands the file manager's views call, each for one side: changes local to the
// view go straight to the side's workspace, the rest to the browse operations. Keeps no state.
class BrowseCommands final {
 public:
  // Answers true to go on with the edit, false to keep it open.
  using ConfirmFunction = std::function<QCoro::Task<bool>(FileOperateConfirmType type, RFileItem::Ptr entry)>;

  BrowseCommands(BrowseController& controller, PluginFileIoAdapter& fileIo, BrowseDelegate delegate);
  ~BrowseCommands();
  BrowseCommands(const BrowseCommands&) = delete;
  BrowseCommands& operator=(const BrowseCommands&) = delete;

  PluginFileIoAdapter& fileIo() const { return _fileIo; }
  FileWorkspace& workspace(FileSide side) const;

  QCoro::Task<RFileItem::Ptr> open(FileSide side, QString path);
  QString defaultPath(FileSide side) const;
  QCoro::Task<RFileItem::Ptr> openDefault(FileSide side);
  QCoro::Task<> loadDropdown(FileSide side);
  QCoro::Task<RFileItem::Ptr> refresh(FileSide side);
  QCoro::Task<> back(FileSide side);

  RFileItem::Ptr startEdit(const RFileItem::Ptr& entry, FileSide side);
  RFileItem::Ptr updateEditName(const RFileItem::Ptr& entry, FileSide side);
  QCoro::Task<RFileItem::Ptr> submitEdit(ConfirmFunction confirm, FileSide side);
  void endEdit();
  void cancelEdit();

  QCoro::Task<> renameItem(RFileItem::Ptr entry, QString newFullPath, FileSide side);
  QCoro::Task<> createFolder(QString fullPath, FileSide side);
  RFileItem::Ptr preAddNewFold(const QString& baseName, FileSide side);
  QCoro::Task<> deleteItems(QList<RFileItem::Ptr> entries, FileSide side, std::optional<QString> specialPath = {});

  void copySelection(FileSide side);
  void replaceSelection(const RFileItem::Ptr& entry, FileSide side, bool isForceSelect = false, bool isSingle = false);
  void clearSelection(FileSide side);

  bool canModifyRemoteHidden() const;
  void toggleShowHidden(FileSide side);
  void setShowHidden(FileSide side, bool value);

 private:
  BrowseController& _controller;
  PluginFileIoAdapter& _fileIo;
  BrowseDelegate _delegate;
  // False once the session has torn it down: a listing answered after that is dropped.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
