#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The file-manager folders remembered for one host; none until the file manager sets them.
struct HostStoreRemoteFileModel {
  std::optional<QString> lastLocalPath;
  std::optional<QString> lastRemotePath;
  std::optional<QStringList> historyRemotePath;

  // A "historyRemotePath" that is not a list reads as none; its elements by their text form.
  static HostStoreRemoteFileModel fromJson(const QCborMap& map);
  // All three keys, null included.
  QCborMap toJson() const;
};
