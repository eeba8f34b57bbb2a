#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// The outcome of one file operation that a caller outside the browsing layer sees.
enum class RemoteFileOpStatus {
  success,
  failed,
  fileAlreadyExist,
  fileNotFound,
  localFileNotExist,
  remoteFileNotExist,
  transferIdNotFound,
};

QString toString(RemoteFileOpStatus status);

// A status, a message and extra data; its map is what the local tool server answers.
class RemoteFileOpResult final {
 public:
  RemoteFileOpStatus status = RemoteFileOpStatus::failed;
  QString message;
  QCborMap data;

  static RemoteFileOpResult success(const QString& message, const QCborMap& data = {});
  static RemoteFileOpResult fail(RemoteFileOpStatus status, const QString& message, const QCborMap& data = {});

  // {"success", "message", "status"} followed by the data's entries, which may replace them.
  QCborMap toMap() const;
};
