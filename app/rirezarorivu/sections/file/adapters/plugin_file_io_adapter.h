#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

#include "file_browse_types.h"
#include "model/file/r_file_item.h"
#include "remote_file_op_result.h"

class RemoteFileService;

// The file session's facade for listing, deleting, renaming and creating entries with uniform
// answers: every failure is an answer, never an error. Keeps no state of its own.
class PluginFileIoAdapter final {
 public:
  explicit PluginFileIoAdapter(std::shared_ptr<RemoteFileService> service);

  // The entry at `path` with its children when asked, or null.
  QCoro::Task<RFileItem::Ptr> list(FileSide side, QString path, bool includeChildren = true);
  QCoro::Task<RemoteFileOpResult> delete_(FileSide side, QString path);
  QCoro::Task<RemoteFileOpResult> rename(FileSide side, QString path, QString newPath);
  QCoro::Task<RemoteFileOpResult> mkdir(FileSide side, QString newPath);

  // The host is Windows, or its platform is not known (no connector or no host record).
  bool _isRemoteWindows() const;
  // The last segment of `path` by the side's path rules (the host's, or this PC's).
  QString lastSegment(FileSide side, const QString& path) const;

 private:
  QCoro::Task<bool> _delete(FileSide side, QString path);
  QCoro::Task<bool> _rename(FileSide side, QString path, QString newPath);
  QCoro::Task<bool> _create(FileSide side, QString path);
  QCoro::Task<bool> exists(FileSide side, QString path);

  std::shared_ptr<RemoteFileService> _service;
};
