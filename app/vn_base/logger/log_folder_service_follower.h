#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

class LogLogger;

// Moves the file log to the folder the local service is configured with, once: at the first
// report of the service link that it is connected. Later connections change nothing, so a user
// who moves the log afterwards keeps that folder. The link's status listener calls
// onServiceStatus.
class LogFolderServiceFollower final {
 public:
  // Reads the service's configured log folder (the empty text when it has none).
  using FolderReader = std::function<QCoro::Task<QString>()>;

  static constexpr int kConnectedStatus = 1;

  LogFolderServiceFollower(LogLogger& logger, FolderReader reader);

  // True when this status moved (or tried to move) the log; false for every other status and
  // for every call after the first connection.
  QCoro::Task<bool> onServiceStatus(int status);
  bool hasFollowed() const { return _followed; }

 private:
  LogLogger& _logger;
  FolderReader _reader;
  bool _followed = false;
};
