#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "c_adapter/listener/control_auxiliary_channel_listener.h"
#include "vn_plugin_mgr.h"

// What the auxiliary channel tells its session.
class IRemoteAuxiliaryChannelVMDelegate {
 public:
  virtual ~IRemoteAuxiliaryChannelVMDelegate() = default;
  virtual void onAuxiliaryChannelConnected() = 0;
  virtual void onAuxiliaryChannelDisconnected() = 0;
};

// The auxiliary channel of one session: it listens to the channel's connection and passes its
// coming and going to the session, which binds it to the desktop connection.
class RemoteAuxiliaryChannelVM final : public QObject,
                                       public ControlAuxiliaryChannelListener,
                                       public IPluginMgrStateListener,
                                       public std::enable_shared_from_this<RemoteAuxiliaryChannelVM> {
  Q_OBJECT

 public:
  static std::shared_ptr<RemoteAuxiliaryChannelVM> create(const QString& remoteId);

  void setDelegate(const std::shared_ptr<IRemoteAuxiliaryChannelVMDelegate>& delegate) { _delegate = delegate; }
  // The core's plug-in id of the channel; none while it has none.
  std::optional<qint64> pluginId() const;

  void onPluginConnected() override;
  void onPluginDisconnected() override;
  void pluginMgrStateModify(PluginState, const std::optional<PluginError>&) override {}

 Q_SIGNALS:
  void changed();

 private:
  explicit RemoteAuxiliaryChannelVM(QString remoteId) : _remoteId(std::move(remoteId)) {}

  QString _remoteId;
  std::weak_ptr<IRemoteAuxiliaryChannelVMDelegate> _delegate;

  Q_DISABLE_COPY_MOVE(RemoteAuxiliaryChannelVM)
};
