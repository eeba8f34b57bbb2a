/*
 * Passes a host's folder values to a replaceable writer and hands back its answer.
 */
#include "path_persist.h"

#include <utility>

#include "plugin_store_manager.h"

PathPersist::PathPersist(SaveFn save) : _save(std::move(save)) {
  // An empty function is replaced here, so save() can call _save without a check.
  if (!_save) _save = &PluginStoreManager::setRemoteFileLastAccessPath;
}

QCoro::Task<bool> PathPersist::save(QString remoteId, std::optional<QStringList> historyRemotePath,
                                    std::optional<QString> lastLocalPath,
                                    std::optional<QString> lastRemotePath) const {
  if (remoteId.isEmpty()) co_return false;
  // Made in a statement of its own: no temporaries live across the suspension.
  QCoro::Task<bool> pending = _save(historyRemotePath, lastLocalPath, lastRemotePath, remoteId);
  const bool stored = co_await pending;
  co_return stored;
}
