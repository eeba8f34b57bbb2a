#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// The outcome of one remote file operation: built by the file session for every operation and
// read by the tool server's file routes.
enum class RemoteFileOpStatus {
  success,
  failed,
  fileAlreadyExist,
  fileNotFound,
  localFileNotExist,
  remoteFileNotExist,
  transferIdNotFound,
  invalidArgument,
};

// The value's name ("fileNotFound").
QString toString(RemoteFileOpStatus status);

// A status, a message and extra data (empty when there is none).
class RemoteFileOpResult final {
 public:
  RemoteFileOpStatus status = RemoteFileOpStatus::failed;
  QString message;
  QCborMap data;

  static RemoteFileOpResult success(const QString& message, const QCborMap& data = {});
  static RemoteFileOpResult fail(RemoteFileOpStatus status, const QString& message, const QCborMap& data = {});
  // A "status" naming no value (or none) reads as success when "success" is true, else failed;
  // the data is every other key.
  static RemoteFileOpResult fromMap(const QCborMap& map);

  // {"success", "message", "status"} followed by the data's entries; a data key of the same name
  // replaces the value written before it.
  QCborMap toMap() const;
};
