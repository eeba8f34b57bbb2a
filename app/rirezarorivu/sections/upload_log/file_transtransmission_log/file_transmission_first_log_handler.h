#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "file_transfer_item.h"

// One record per finished transfer item for the back end's file-transfer collection endpoint:
// what moved, the local file's MD5, timing and speed, how it ended, and the link facts the
// session report of the file connection collected. Fire and forget: the queue never waits.
class FileTransmissionFirstLogHandler final {
 public:
  FileTransmissionFirstLogHandler() = delete;

  // Builds and sends one record; nothing without an item. Never throws: a local file that
  // cannot be read is logged and nothing is sent.
  static QCoro::Task<> handleFileTransmissionInfo(std::optional<QString> remoteId, qint64 pluginId,
                                                  FileTransferState endState, FileTransferItem::Ptr item);
  static QCoro::Task<> fireHttpRequest(QString body);

  // MD5 of a file's content as lower-case hex, streamed on a worker thread; "" when no file is
  // there or the path is a folder. Throws std::runtime_error naming the file when it cannot be
  // read.
  static QCoro::Task<QString> _getFileMd5(QString path);
  // The record without the digest's wait (the keys in their order).
  static QCborMap buildRecord(const std::optional<QString>& remoteId, qint64 pluginId, FileTransferState endState,
                              const FileTransferItem& item, const QString& md5);
  // The local side of the item: the target folder joined with the name for a download, the
  // source for an upload.
  static QString localPath(const FileTransferItem& item);
};
