#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

#include "control_file_listener.h"
#include "file_transfer_item.h"

class PexaTimer;
class RemoteFileService;
class TransferQueue;

// What the session does on the engine's events; each callback runs only when set.
struct TransferEngineSideEffects {
  std::function<void(const QString& filePath, qint64 fileSize, int eventId, bool isUpload, bool isSucceed,
                     bool isLongPath)>
      onTransferFinished;
  std::function<void(const QString& fileName, const QString& sourcePath, const QString& targetPath,
                     qint64 currentSize, qint64 totalSize, FileTransferSourceType sourceType,
                     const QString& initDateTime)>
      onTransferProgress;
  std::function<void(const QString& path, bool success)> onRemoteCreated;
  std::function<void(const QString& path, bool success)> onRemoteDeleted;
  std::function<void(bool isResume)> onQueuePausedOrResumed;
  std::function<void(const FileTransferItem::Ptr& transferItem)> onItemCanceled;
};

// Drives the transfers of a file session: hands new ones to the core and the queue, polls the
// running transfer's state every second while one runs, carries out pause, resume and cancel of
// one item or the whole queue, and receives the core's file events. Owned by a shared pointer
// (the connector holds it weakly); used on the session window's event loop.
class TransferEngine final : public ControlFileListener, public std::enable_shared_from_this<TransferEngine> {
 public:
  using CleanUp = std::function<QCoro::Task<>(FileTransferItem::Ptr item)>;

  TransferEngine(TransferQueue& queue, std::shared_ptr<RemoteFileService> service);
  ~TransferEngine() override;
  TransferEngine(const TransferEngine&) = delete;
  TransferEngine& operator=(const TransferEngine&) = delete;

  void setSideEffects(TransferEngineSideEffects sideEffects) { _sideEffects = std::move(sideEffects); }

  // Whether the core took the transfer. A refused start ends its item as failed and the next
  // waiting item takes its place.
  QCoro::Task<bool> startTransfer(RFileItem::Ptr fileItem, bool isDownload, QString targetFolder,
                                  FileTransferItem::Ptr item);
  QCoro::Task<bool> pauseOne(FileTransferItem::Ptr item);
  QCoro::Task<bool> resumeOne(FileTransferItem::Ptr item);
  QCoro::Task<bool> cancelOne(FileTransferItem::Ptr item, CleanUp cleanUp = {});
  QCoro::Task<bool> pauseAll();
  QCoro::Task<bool> resumeAll();
  QCoro::Task<bool> cancelAll(CleanUp cleanUp = {});

  void ensureStatusPolling();
  void dispose();
  // The status timer, made (and so started) on first use.
  PexaTimer& statusTimer();
  bool isPolling() const;

  void onPluginRun(int pluginId) override;
  void onEunmRemoteFile(const FileItem& item, bool flag) override;
  void onDeleteRemoteFile(const QString& target, bool flag) override;
  void onCreateRemoteFile(const QString& target, bool flag) override;
  void onRenameRemoteFile(const QString& from, const QString& to, bool flag) override;
  void onFileTransfered(const QString& filePath, qint64 fileSize, int eventId, bool isUpload, bool isSucceed,
                        bool isLongPath) override;
  void onFileTransfering(const QString& filePath, int eventId, bool isUpload) override;
  void onQueueTransfered(bool flag) override;

 private:
  struct FileEnd {
    QString filePath;
    qint64 fileSize = 0;
    int eventId = 0;
    bool isUpload = false;
    bool isSucceed = false;
    bool isLongPath = false;
  };

  void handleFileEnd(const FileEnd& end);
  // While the core is asked to resume, the ends it reports wait for its answer: see resumeAll.
  void holdFileEnds();
  void releaseFileEnds();
  void noteFailedDownload(FileTransferItem& item);
  QCoro::Task<> pollTransferStatus();

  QPointer<TransferQueue> _queue;
  std::shared_ptr<RemoteFileService> _service;
  TransferEngineSideEffects _sideEffects;
  std::unique_ptr<PexaTimer> _statusTimer;
  int _endHolds = 0;
  std::vector<FileEnd> _heldEnds;
};
