#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "plugin_type.h"
#include "ws_receivers.h"

class VNChannelManager;

// Hears "channel/KillChannel": the server took a control channel away.
class IKillChannelImpl final : public IKillChannel {
 public:
  using Callback = std::function<void(qint64 serialNumber, const pushdto::KillChannel& message)>;
  explicit IKillChannelImpl(Callback callback) : _callback(std::move(callback)) {}
  void onKillChannel(qint64 serialNumber, const pushdto::KillChannel& message) override {
    if (_callback) _callback(serialNumber, message);
  }

 private:
  Callback _callback;
};

// Hears "inherited/KillChannel": every connection that came from one client must end.
class ISpefilyKillChannelImpl final : public ISpefilyKillChannel {
 public:
  using Callback = std::function<void(const QString& clientId)>;
  explicit ISpefilyKillChannelImpl(Callback callback) : _callback(std::move(callback)) {}
  void onSpefilyKillChannel(const QString& clientId) override {
    if (_callback) _callback(clientId);
  }

 private:
  Callback _callback;
};

// What ChannelMgrUtils does to the channels and features; by default the engine's channel
// manager, and the feature, account and notice-window layers once they installed their parts.
class ChannelMgrPorts {
 public:
  virtual ~ChannelMgrPorts();
  virtual void connectPluginImpl(PluginType pluginType, const QString& serialId, bool isFastCode,
                                 const QString& sid, std::function<void(qint64)> onConnected);
  virtual void disConnectPluginImpl(qint64 connectionNumber);
  virtual void attachKillChannelInfo(std::shared_ptr<IKillChannel> receiver);
  virtual void attachSpefilyKillChannelInfo(std::shared_ptr<ISpefilyKillChannel> receiver);
  // Every open remote feature of this engine's session windows.
  virtual void disconnectPluginConnect();
  // Every remote connection the account manager keeps.
  virtual void disconnectAllPlugin();
  // Hangs up the incoming connections of this PC that came from `clientId`.
  virtual void closeSpecialConnectAction(const QString& clientId);

  // The hooks the default parts call; unset ones log that nothing is there to end.
  std::function<QCoro::Task<>()> onDisconnectPluginConnect;
  std::function<void()> onDisconnectAllPlugin;
  std::function<void(const QString&)> onCloseSpecialConnect;
  // none: VNChannelManager::share().
  VNChannelManager* channelManager = nullptr;
};

// Opens and closes the control channels of remote features and ends them when the server takes
// a channel away. Main window engine only.
class ChannelMgrUtils final {
 public:
  ChannelMgrUtils() = delete;

  static ChannelMgrPorts& ports();
  // nullptr puts the default back; also forgets every remembered connection.
  static void setPorts(std::shared_ptr<ChannelMgrPorts> ports);

  static void sendConnectPluginImpl(PluginType pluginType, const QString& serialId, bool isFastCode,
                                    const QString& sid);
  // Closes the channel opened for that serial id and feature, else the last opened one.
  static void disConnectPluginImpl(PluginType pluginType, const QString& serialId);
  // Ends the last opened channel and disconnects every remote feature.
  static void abortChannel();

  static void attachKillChannelInfo();
  static void removeKillChannelInfo();
  static void attachSpefilyKillChannelInfo();
  static void removeSpefilyKillChannelInfo();

  static std::optional<qint64> lastConnectionNumber();
  static std::optional<qint64> connectionNumberFor(PluginType pluginType, const QString& serialId);
};
