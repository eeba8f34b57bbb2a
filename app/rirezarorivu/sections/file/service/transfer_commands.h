#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "file_host_context.h"
#include "file_transfer_enums.h"
#include "file_transfer_item.h"
#include "model/file/r_file_item.h"
#include "transfer_conflicts.h"

class LocalFileWorkspace;
class RemoteFilePathStore;
class RemoteFileWorkspace;
class TransferEngine;
class TransferQueue;

// The file feature's usage event: page "远程文件", type "ClientClick".
void trackRemoteFileEvent(const QString& action, const QString& value = {});

// The identifier of a new transfer: remote id, "up" or "down", the name without its extensions
// (non-ASCII letters, blanks and the like as "_"), and the time in milliseconds.
QString generateFileTransferId(const QString& name, bool isWindows, const QString& remoteId, FileTransferType type);

// The page's confirm dialog: true for the sure button, false for cancel, none when closed.
class DialogConfirmAdapter final {
 public:
  using ConfirmDialog = std::function<QCoro::Task<std::optional<bool>>(
      QString title, QString content, std::optional<QString> cancelText, std::optional<QString> sureText, bool useLock)>;

  explicit DialogConfirmAdapter(ConfirmDialog dialog) : _dialog(std::move(dialog)) {}
  QCoro::Task<std::optional<bool>> confirm(QString title, QString content, std::optional<QString> cancelText,
                                           std::optional<QString> sureText, ConfirmKind kind);

 private:
  ConfirmDialog _dialog;
};

// What the transfer commands need of their session.
struct TransferDeps {
  using DeleteOperation = std::function<QCoro::Task<>(QList<RFileItem::Ptr> fileItems, std::optional<QString> specialPath)>;

  std::function<bool()> isClosed;
  FileHostContext hostContext;
  DeleteOperation deleteLocalFile;
  DeleteOperation deleteRemoteFile;
  // The usage events; trackRemoteFileEvent unless a test listens.
  std::function<void(const QString& action, const QString& value)> track = [](const QString& a, const QString& v) {
    trackRemoteFileEvent(a, v);
  };

  QString remoteId() const { return hostContext.remoteId(); }
  bool isRemoteWindows() const { return hostContext.isRemoteWindows(); }
  bool closed() const { return isClosed && isClosed(); }
};

// What the screens, the flash-transfer bridge and the tool server call to move files: batches are
// refused with system files or over-long paths, conflicts with the transfer list and the target
// folder are put to the user one by one, then the rest is queued. One per file session.
class TransferCommands final {
 public:
  using OnAdded = std::function<QCoro::Task<>(QString remoteId, QList<FileTransferItem::Ptr> items)>;
  using OuterConfirm = std::function<QCoro::Task<std::optional<bool>>(
      QString remoteId, RFileItem::Ptr fileItem, QString title, QString content, std::optional<QString> cancelText,
      std::optional<QString> sureText)>;
  using SysCallback = std::function<void()>;
  using CleanUp = std::function<QCoro::Task<>(FileTransferItem::Ptr item)>;

  TransferCommands(TransferQueue& queue, std::shared_ptr<TransferEngine> engine, TransferDeps deps,
                   LocalFileWorkspace& localWorkspace, RemoteFileWorkspace& remoteWorkspace,
                   RemoteFilePathStore& pathStore, QString remoteId);

  void setConfirmAdapter(std::shared_ptr<DialogConfirmAdapter> adapter) { _confirmAdapter = std::move(adapter); }

  // True when at least one transfer was started.
  QCoro::Task<bool> enqueueUpload(QList<RFileItem::Ptr> items, std::optional<QString> targetFolder = {},
                                  OnAdded onAdded = {}, OuterConfirm outerConfirm = {},
                                  FileTransferSourceType sourceType = FileTransferSourceType::remoteFile,
                                  SysCallback sysCallback = {});
  QCoro::Task<bool> enqueueDownload(QList<RFileItem::Ptr> items, std::optional<QString> targetFolder = {},
                                    SysCallback sysCallback = {});
  // No checks: the tool server's transfer of one path; answers the new transfer's id.
  QCoro::Task<QString> startDirectTransfer(QString targetFolder, bool isUpload, QString sourcePath);

  void pause(const FileTransferItem::Ptr& item);
  void resume(const FileTransferItem::Ptr& item);
  QCoro::Task<bool> cancel(FileTransferItem::Ptr item);
  QCoro::Task<bool> cancelAll();
  QCoro::Task<bool> pauseAll();
  QCoro::Task<bool> resumeAll();

  // The clean-up of a cancelled transfer: its unfinished "<name>.###" in the target folder.
  QCoro::Task<> _deleteTmpFile(FileTransferItem::Ptr item);

 private:
  QCoro::Task<bool> _hasPathLengthLimit(const QList<RFileItem::Ptr>& items, QString targetFolder, bool isDownload);
  QCoro::Task<int> _handleConflictDetection(bool isDownload, QList<RFileItem::Ptr> items,
                                            FileTransferSourceType sourceType, std::optional<RFileItemListConflict> targets,
                                            QString targetFolder, OuterConfirm outerConfirm, OnAdded onAdded);
  QCoro::Task<int> _handleConflictFiles(bool isDownload, QList<ConflictDescription> conflicts,
                                        FileTransferSourceType sourceType, OuterConfirm outerConfirm, OnAdded onAdded);
  QCoro::Task<int> _handleNoConflictFiles(bool isDownload, QList<RFileItem::Ptr> items,
                                          FileTransferSourceType sourceType, QString targetFolder, OnAdded onAdded);
  QCoro::Task<bool> _confirmConflict(ConflictDescription conflict, FileConflictDialogText text);
  QCoro::Task<std::optional<bool>> _askConfirm(QString title, QString content, std::optional<QString> cancelText,
                                               std::optional<QString> sureText, ConfirmKind kind);
  FileTransferItem::Ptr _createTransferItem(const RFileItem::Ptr& fileItem, FileTransferSourceType sourceType,
                                            const QString& targetFolder, FileTransferType type) const;
  QCoro::Task<bool> _start(FileTransferItem::Ptr item, bool isDownload);
  bool hasSystemFile(const QList<RFileItem::Ptr>& items) const;

  TransferQueue& _queue;
  std::shared_ptr<TransferEngine> _engine;
  TransferDeps _deps;
  LocalFileWorkspace& _localWorkspace;
  RemoteFileWorkspace& _remoteWorkspace;
  RemoteFilePathStore& _pathStore;
  QString _remoteId;
  std::shared_ptr<DialogConfirmAdapter> _confirmAdapter;
};
