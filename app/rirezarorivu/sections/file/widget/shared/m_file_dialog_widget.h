#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "file_browse_types.h"

class BrowseCommands;
class BrowseController;
class ExitGate;
class FileHostContext;
class FileSession;
class FileUiEffects;
class FileWorkspace;
class RFileItem;
class TransferCommands;
class TransferQueue;

namespace vn::kit {
class OverlayEntry;
}

// The session parts a file manager view acts on, as the page publishes them. Every pointer
// outlives the view: the session is disposed of only after its page is gone.
struct FileDialogParts {
  BrowseCommands* browseCommands = nullptr;
  BrowseController* browseController = nullptr;
  TransferCommands* transferCommands = nullptr;
  TransferQueue* transferQueue = nullptr;
  ExitGate* exitGate = nullptr;
  FileHostContext* hostContext = nullptr;
  // The page attached to the session; none while detached.
  std::function<FileUiEffects*()> uiEffects;
  // The usage event: trackRemoteFileEvent unless a test listens.
  std::function<void(const QString& action, const QString& value)> track;

  static FileDialogParts fromSession(FileSession& session, std::function<FileUiEffects*()> uiEffects);
};

// What the context menu hands its owner.
using FileOperationHandler = std::function<void(OperationType type, std::shared_ptr<RFileItem> fileItem)>;

// The file manager's dialogs, its context menu and the dispatcher of the panes' and path bars'
// action records, as a part that each view acting on the file session holds. The view is the
// dialogs' context and the menu's anchor; nothing here outlives it.
class MFileDialogWidget {
 public:
  using Items = QList<std::shared_ptr<RFileItem>>;

  MFileDialogWidget(QWidget* view, FileDialogParts parts);
  ~MFileDialogWidget();
  MFileDialogWidget(const MFileDialogWidget&) = delete;
  MFileDialogWidget& operator=(const MFileDialogWidget&) = delete;

  const FileDialogParts& parts() const { return _parts; }
  BrowseCommands& browseCommands() const { return *_parts.browseCommands; }
  BrowseController& browseController() const { return *_parts.browseController; }
  TransferCommands& transferCommands() const { return *_parts.transferCommands; }
  ExitGate& exitGate() const { return *_parts.exitGate; }
  FileHostContext& hostContext() const { return *_parts.hostContext; }
  FileUiEffects* uiEffects() const { return _parts.uiEffects ? _parts.uiEffects() : nullptr; }
  FileWorkspace& workspaceOf(bool isLocal) const;

  // The leave question; the view never leaves by itself. Only one is on screen at a time.
  void showQuitDialogIfNeed();
  bool isQuitDialogShown() const { return _quitDialogShown; }

  // One-button message dialog; nothing while the view is gone. Confirm only calls `onSure`.
  QCoro::Task<QVariant> showFileDialog(const QString& content, std::function<void(QWidget* dialog)> onSure,
                                       const QString& sureText, const QString& title);
  void showSelectFileDialog();
  void showPermissionDialog(const QString& text);
  void showSysFileDialog();
  bool showEditNameIsExistDialog(const std::shared_ptr<RFileItem>& item);

  void showDeleteFileDialog(const Items& items, bool isLocal, FileOperationHandler handlerCallback = {});

  // Starts the action of `model` and returns without waiting for it.
  void handleFileHandleCallback(const FileListHandleModel& model, bool isLocal, bool needTrackAddFolderEvent = false);

  // The pane's context menu at the record's pointer position (screen coordinates).
  void handleOperationMenu(const Items& selected, const std::optional<Items>& items, const FileListHandleModel& model,
                           FileOperationHandler onOperation, bool isLocal);
  // The menu on screen, none when closed.
  QWidget* operationMenu() const;
  void closeOperationMenu();

  // The given entries to the transfer commands, into the other side's current folder;
  // `sysCallback` runs when system files were left out.
  QCoro::Task<bool> enqueueUploadFromUi(Items list, std::function<void()> sysCallback = {});
  QCoro::Task<bool> enqueueDownloadFromUi(Items list, std::function<void()> sysCallback = {});

 private:
  void track(const QString& action, const QString& value = {}) const;
  void renameCommit(const FileListHandleModel& model, FileSide side);
  static QString sidePrefix(bool isLocal);

  QPointer<QWidget> _view;
  FileDialogParts _parts;
  bool _quitDialogShown = false;
  std::unique_ptr<vn::kit::OverlayEntry> _menu;
};

// The one-button message dialog with an optional cancel button; neither button closes it by
// itself. Answers the dialog's result once it is closed.
QCoro::Task<QVariant> showRemoteFileDialog(const QString& text, const QWidget* context,
                                           std::function<void(QWidget* dialog)> onSure, const QString& sureText,
                                           const QString& title, std::function<void(QWidget* dialog)> cancelCallback = {},
                                           std::optional<QString> cancelText = {}, bool useLock = true);
