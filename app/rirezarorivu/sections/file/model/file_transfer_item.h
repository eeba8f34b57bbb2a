#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "file_transfer_enums.h"
#include "model/file/r_file_item.h"

// One status sample as the records keep it (Unix seconds).
struct FileTransferredInfo {
  qint64 transferredSize = 0;
  qint64 timestamp = 0;

  QCborMap toJson() const;
  static FileTransferredInfo fromJson(const QJsonObject& json);
  bool operator==(const FileTransferredInfo&) const = default;
};

// One upload or download of a file session. Items are shared: the queue, the records model and
// the screens hold the same object, and removal goes by identity. Only the transfer queue
// changes the state.
class FileTransferItem final {
 public:
  using Ptr = std::shared_ptr<FileTransferItem>;

  FileTransferItem() = default;
  FileTransferItem(std::optional<QString> dstPath, RFileItem::Ptr fileItem, std::optional<QString> fileName,
                   std::optional<QString> srcPath, std::optional<QString> transferId,
                   std::optional<FileTransferType> transferType,
                   FileTransferSourceType sourceType = FileTransferSourceType::remoteFile);

  qint64 startTime = 0;  // whole seconds of the time stamp helper
  RFileItem::Ptr fileItem;
  std::optional<QString> fileName;
  std::optional<QString> fileId;
  std::optional<FileTransferState> transferState;
  std::optional<FileTransferType> transferType;
  std::optional<QString> srcPath;
  std::optional<QString> dstPath;
  std::optional<QString> srcFileId;
  std::optional<QString> dstFileId;
  qint64 transferredSize = 0;
  qint64 currentSize = 0;  // bytes since the previous sample; the file size once transferred
  double speed = 1.0;
  double progress = 0.0;
  qint64 remainingSeconds = 0;
  qint64 lastUpdateTime = 0;
  std::optional<QList<FileTransferredInfo>> transferList;  // the speed window, oldest first
  FileTransferSourceType sourceType = FileTransferSourceType::remoteFile;
  std::optional<qint64> reportedTotalSize;  // the core's total when the entry had no size
  std::optional<QString> transferId;
  // Why the transfer failed, when this PC can tell (never stored); the screens show it after the
  // failure.
  QString failureReason;

  qint64 fileSize() const { return fileItem ? fileItem->dataLen : 0; }
  void setFileSize(qint64 size);
  qint64 fileTotalSize() const;
  QString getFileName() const;
  bool isDone() const;
  bool isFailed() const { return transferState == FileTransferState::failed; }
  bool isCanceled() const { return transferState == FileTransferState::canceled; }
  bool isPaused() const { return transferState == FileTransferState::paused; }
  // "hh:mm:ss", the hours with as many digits as they need.
  QString timeRemaining() const;
  // "1.5 KB"; the screens add "/s".
  QString speedString() const;
  QString lastUpdateFormatTimeShort() const;
  QString debugText() const;

  // The state, the time of the change, and for `transferred` the completion figures.
  void setTransferState(FileTransferState state);
  void resetSpeedWindow() { transferList = QList<FileTransferredInfo>(); }
  void addTransferredInfo(const FileTransferredInfo& sample, qint64 totalSize);

  QCborMap toJson() const;
  // Throws std::invalid_argument for a negative state or type index or a source type outside
  // its range; other bad values read leniently.
  static Ptr fromJson(const QJsonObject& json);
};
