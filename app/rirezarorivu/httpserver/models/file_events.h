#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

// The payloads of the file routes' browsing commands; the transfer commands' payloads are the
// file session's own (file_transfer_events.h).
struct ListFileEvent {
  QString sessionId;
  QString path;
  std::optional<qint64> limit;
  std::optional<QString> keyword;

  // "limit" and "keyword" only when given.
  QCborMap toMap() const;
};

struct MkdirEvent {
  QString sessionId;
  QString path;
  QString name;

  QCborMap toMap() const;
};

struct RenameFileEvent {
  QString sessionId;
  QString path;
  QString newName;

  QCborMap toMap() const;
};

struct DeleteFileEvent {
  QString sessionId;
  QString path;
  bool recursive = false;

  QCborMap toMap() const;
};
