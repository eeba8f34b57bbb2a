#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

#include "vn_plugin_mgr.h"

// The folder share of one session: it follows the share connection of its remote.
class RemoteFolderShareVM final : public QObject,
                                  public IPluginMgrStateListener,
                                  public std::enable_shared_from_this<RemoteFolderShareVM> {
  Q_OBJECT

 public:
  // Registers weakly for the share connection's states, and with the connector when it is up.
  static std::shared_ptr<RemoteFolderShareVM> create(const QString& remoteId);

  const QString& remoteId() const { return _remoteId; }
  void pluginMgrStateModify(PluginState, const std::optional<PluginError>&) override {}

 Q_SIGNALS:
  void changed();

 private:
  explicit RemoteFolderShareVM(QString remoteId) : _remoteId(std::move(remoteId)) {}

  QString _remoteId;

  Q_DISABLE_COPY_MOVE(RemoteFolderShareVM)
};
