#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// The payloads the local tool server's file controller sends to a file session window for the
// transfer commands; "eventType" is the number of the command's UI event type.
struct FileTransferFileEvent {
  QString sessionId;
  QString localPath;
  QString remotePath;
  bool override = false;
  QString transferType;  // "up"/"upload" or anything else for a download

  QCborMap toPayload() const;
};

struct FileTransferStateEvent {
  QString sessionId;
  QString transferId;

  QCborMap toPayload() const;
};

struct FileTransferCancelEvent {
  QString sessionId;
  QString transferId;

  QCborMap toPayload() const;
};
