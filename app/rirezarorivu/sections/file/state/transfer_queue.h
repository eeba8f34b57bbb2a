#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "file_transfer_item.h"
#include "file_transfer_model.h"

// What the queue needs of the records store and the transmission report; the defaults are the
// real ones, tests put recorders in.
struct TransferQueueServices {
  std::function<QCoro::Task<FileTransferModel>(QString remoteId)> readRecord;
  std::function<void(const QString& remoteId, const FileTransferModel& model)> writeRecord;
  // Fire and forget: the queue never waits for a report.
  std::function<void(const std::optional<QString>& remoteId, qint64 pluginId, FileTransferState endState,
                     const FileTransferItem::Ptr& item)>
      report;

  static TransferQueueServices defaults();
};

// The transfers of one file session, mirroring the core's queue: one current item (the one the
// core moves), the others waiting, paused or finished. The only place an item's state changes.
// Every change sorts the list (by state, then by the time of the last change) and emits
// changed(). Used on the session window's event loop.
class TransferQueue final : public QObject {
  Q_OBJECT

 public:
  explicit TransferQueue(TransferQueueServices services = TransferQueueServices::defaults(),
                         QObject* parent = nullptr);
  ~TransferQueue() override;

  FileTransferItem::Ptr currentTransferItem() const { return _current; }
  void setCurrentTransferItem(const FileTransferItem::Ptr& item);
  // What the status bar shows.
  FileTransferItem::Ptr showTransferItem() const;
  const QList<FileTransferItem::Ptr>& items() const { return _items; }
  QList<FileTransferItem::Ptr> uploadList() const;
  QList<FileTransferItem::Ptr> downloadList() const;
  bool canCancelAll() const;
  bool canPauseAll() const;
  bool canResumeAll() const;
  QList<FileTransferItem::Ptr> getTransferItemById(const std::optional<QString>& transferId = std::nullopt) const;
  FileTransferItem::Ptr hasSameFileTransferring(const QString& dstPath, const QString& srcPath) const;
  const std::optional<QString>& remoteId() const { return _remoteId; }
  qint64 pluginId() const { return _pluginId; }
  const FileTransferModel& records() const { return _records; }

  // The host's records, read from the store on the first call after each attach.
  QCoro::Task<FileTransferModel> getFileTransferModel(QString remoteId);

  void addTransferFile(qint64 pluginId, const QList<FileTransferItem::Ptr>& items);
  void resumeFileTransfer(const FileTransferItem::Ptr& item);
  void pauseFileTransfer(const FileTransferItem::Ptr& item);
  void cancelFileTransfer(const FileTransferItem::Ptr& item);
  void pauseAllFileTransfer();
  void resumeAllFileTransfer();
  void cancelAllFileTransfer();
  void cancelAllUploadFileTransfer();
  void cancelAllDownloadFileTransfer();
  void updateFileTransferringInfo(qint64 transferredBytes, const FileTransferItem::Ptr& item, qint64 totalBytes);
  void fileTransferringInfo(const QString& filePath);
  // A per-file event of the core by its event id.
  void updateFileTransferringState(bool isSucceed, bool isUpload, int eventId, qint64 fileSize);
  void currentFileTransferred(std::optional<qint64> finalFileSize = std::nullopt);
  void currentFileTransferFailed();
  void cancelCurrentTransfer();
  void allFileTransferred();
  // A transfer the core refused or failed to start: the current one ends as failed and the next
  // takes its place; any other unfinished item ends failed where it stands.
  void failTransferItem(const FileTransferItem::Ptr& item);

  void deleteFileTransferRecord(const FileTransferItem::Ptr& item);
  void deleteTransferItem(const FileTransferItem::Ptr& item);
  void clearTransferInfo();
  void dispose();

 Q_SIGNALS:
  void changed();

 private:
  void makeNextCurrent();
  void report(FileTransferState endState, const FileTransferItem::Ptr& item);
  void writeRecords();
  void cancelAllOfDirection(std::optional<FileTransferType> direction);
  void addToRecords(const FileTransferItem::Ptr& item);
  void sortAndNotify();

  TransferQueueServices _services;
  std::optional<QString> _remoteId;
  qint64 _pluginId = 0;
  bool _needsLoad = true;
  FileTransferModel _records;
  FileTransferItem::Ptr _current;
  FileTransferItem::Ptr _lastShown;
  QList<FileTransferItem::Ptr> _items;
};
