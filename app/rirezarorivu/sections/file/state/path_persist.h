#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Has the main window keep a host's last file-manager folders. Only the values given are stored,
// so saving one side's path keeps the other's.
class PathPersist final {
 public:
  using SaveFn = std::function<QCoro::Task<bool>(std::optional<QStringList> historyRemotePath,
                                                 std::optional<QString> lastLocalPath,
                                                 std::optional<QString> lastRemotePath, QString remoteId)>;

  // The product's writer is the main window's host store, reached by a window message.
  explicit PathPersist(SaveFn save = {});

  // The main window's answer; false for an empty remote id, which it would ignore anyway.
  QCoro::Task<bool> save(QString remoteId, std::optional<QStringList> historyRemotePath = std::nullopt,
                         std::optional<QString> lastLocalPath = std::nullopt,
                         std::optional<QString> lastRemotePath = std::nullopt) const;

 private:
  SaveFn _save;
};
