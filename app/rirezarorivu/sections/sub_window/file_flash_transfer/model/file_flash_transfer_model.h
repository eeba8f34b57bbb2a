#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include "file_transfer_enums.h"

// One file dropped for the flash host. With `initDateTime` its source path identifies it in the
// host's transfer queue; before it is queued the path alone does.
struct FileFlashTransferModel {
  QString fileName;
  QString filePath;
  // The empty text until known.
  QString targetPath;
  double fileSize = 0;
  // The start stamp of its transfer item as decimal text; empty while it is not queued.
  QString initDateTime;

  // {"fileName", "filePath", "targetPath", "fileSize"}.
  QJsonObject toJson() const;
  QString toString() const;
};

// One entry of the flash-transfer window's lists.
struct FileFlashTransferProgressModel {
  FileFlashTransferModel file;
  double currentSize = 0;
  QString targetPath;
  FileTransferState transferState = FileTransferState::waiting;
  // True once the main window accepted the file for the host.
  bool isAddedTransferList = false;
  // Why it failed, when the session knew (a disk too full, ...); empty otherwise.
  QString failureReason;

  // "100%" once transferred; otherwise the share done, never below "1%" nor above "100%".
  QString progressPercentage() const;
  void updateProgress(double current, double totalSize, const QString& target);

  // {"file", "currentSize", "targetPath", "state": the state's name}.
  QJsonObject toJson() const;
  QString toString() const;
};

// "waiting", "transferred" and the like.
QString fileTransferStateName(FileTransferState state);
