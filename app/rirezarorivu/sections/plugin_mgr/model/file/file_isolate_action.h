#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <optional>

// The file worker's actions; the name of each travels in requests and is the member's name.
enum class FileIsolateAction {
  enumLocalFile,
  enumRemoteFile,
  operateFile,
  downloadRemoteToLocal,
  updateLocalToRemote,
  getTransferState,
  getTransferQueueSize,
  getTransferQueueCount,
  operateQueue,
};

namespace FileIsolateActions {
QString name(FileIsolateAction action);
// Every action name, in index order.
const QStringList& names();
std::optional<FileIsolateAction> fromName(const std::optional<QString>& name);
// Runs the action's worker-side function on `params` on the calling thread.
QVariant executeMethod(FileIsolateAction action, const QVariantMap& params);
}  // namespace FileIsolateActions
