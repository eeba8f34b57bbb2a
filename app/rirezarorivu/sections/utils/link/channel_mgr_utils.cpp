#include "channel_mgr_utils.h"

#include "vn_channel_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct ChannelState {
  std::shared_ptr<ChannelMgrPorts> ports;
  // serial id + "&" + feature index -> connection number
  QHash<QString, qint64> pluginConnectMap;
  std::optional<qint64> lastConnectionNumber;
};

ChannelState& channelState() {
  static ChannelState state;
  return state;
}

QString connectKey(PluginType pluginType, const QString& serialId) {
  return serialId + u'&' + QString::number(int(pluginType));
}

VNChannelManager& managerOf(const ChannelMgrPorts& ports) {
  return ports.channelManager != nullptr ? *ports.channelManager : VNChannelManager::share();
}

}  // namespace

ChannelMgrPorts::~ChannelMgrPorts() = default;

void ChannelMgrPorts::connectPluginImpl(PluginType pluginType, const QString& serialId, bool isFastCode,
                                        const QString& sid, std::function<void(qint64)> onConnected) {
  managerOf(*this).connectPluginImpl(pluginType, serialId, isFastCode, sid, std::move(onConnected));
}

void ChannelMgrPorts::disConnectPluginImpl(qint64 connectionNumber) {
  managerOf(*this).disConnectPluginImpl(connectionNumber);
}

void ChannelMgrPorts::attachKillChannelInfo(std::shared_ptr<IKillChannel> receiver) {
  managerOf(*this).attachKillChannelInfo(std::move(receiver));
}

void ChannelMgrPorts::attachSpefilyKillChannelInfo(std::shared_ptr<ISpefilyKillChannel> receiver) {
  managerOf(*this).attachSpefilyKillChannelInfo(std::move(receiver));
}

void ChannelMgrPorts::disconnectPluginConnect() {
  if (!onDisconnectPluginConnect) {
    VnLogger::warning(u"[channel_mgr_utils] [abortChannel] no feature layer to disconnect"_s);
    return;
  }
  onDisconnectPluginConnect();
}

void ChannelMgrPorts::disconnectAllPlugin() {
  if (onDisconnectAllPlugin) onDisconnectAllPlugin();
  else VnLogger::warning(u"[channel_mgr_utils] [attachKillChannelInfo] no account manager to close connections"_s);
}

void ChannelMgrPorts::closeSpecialConnectAction(const QString& clientId) {
  if (onCloseSpecialConnect) onCloseSpecialConnect(clientId);
  else VnLogger::warning(u"[channel_mgr_utils] [attachSpefilyKillChannelInfo] no notice layer to hang up"_s);
}

ChannelMgrPorts& ChannelMgrUtils::ports() {
  auto& state = channelState();
  if (!state.ports) state.ports = std::make_shared<ChannelMgrPorts>();
  return *state.ports;
}

void ChannelMgrUtils::setPorts(std::shared_ptr<ChannelMgrPorts> ports) {
  auto& state = channelState();
  state.ports = std::move(ports);
  state.pluginConnectMap.clear();
  state.lastConnectionNumber.reset();
}

void ChannelMgrUtils::sendConnectPluginImpl(PluginType pluginType, const QString& serialId, bool isFastCode,
                                            const QString& sid) {
  const QString key = connectKey(pluginType, serialId);
  ports().connectPluginImpl(pluginType, serialId, isFastCode, sid, [key](qint64 number) {
    auto& state = channelState();
    state.pluginConnectMap.insert(key, number);
    state.lastConnectionNumber = number;
    VnLogger::info(
        u"[channel_mgr_utils] [sendConnectPluginImpl] plugin connection established successfully, connection number: "_s +
        QString::number(number));
  });
  attachKillChannelInfo();
}

void ChannelMgrUtils::disConnectPluginImpl(PluginType pluginType, const QString& serialId) {
  auto& state = channelState();
  const auto found = state.pluginConnectMap.constFind(connectKey(pluginType, serialId));
  const std::optional<qint64> number =
      found != state.pluginConnectMap.constEnd() ? std::optional<qint64>(*found) : state.lastConnectionNumber;
  VnLogger::info(u"[channel_mgr_utils] [disConnectPluginImpl] disconnecting plugin with connection number: "_s +
                 (number ? QString::number(*number) : u"null"_s));
  if (number) ports().disConnectPluginImpl(*number);
  state.lastConnectionNumber.reset();
}

void ChannelMgrUtils::abortChannel() {
  if (const auto number = channelState().lastConnectionNumber) ports().disConnectPluginImpl(*number);
  ports().disconnectPluginConnect();
}

void ChannelMgrUtils::attachKillChannelInfo() {
  ports().attachKillChannelInfo(std::make_shared<IKillChannelImpl>(
      [](qint64 serialNumber, const pushdto::KillChannel& message) {
        VnLogger::info(u"[channel_mgr_utils][attachKillChannelInfo] killId "_s + QString::number(message.killid()) +
                       u" serialNumber "_s + QString::number(serialNumber));
        abortChannel();
        ports().disconnectAllPlugin();
      }));
}

void ChannelMgrUtils::removeKillChannelInfo() { ports().attachKillChannelInfo(nullptr); }

void ChannelMgrUtils::attachSpefilyKillChannelInfo() {
  ports().attachSpefilyKillChannelInfo(std::make_shared<ISpefilyKillChannelImpl>(
      [](const QString& clientId) { ports().closeSpecialConnectAction(clientId); }));
}

void ChannelMgrUtils::removeSpefilyKillChannelInfo() { ports().attachSpefilyKillChannelInfo(nullptr); }

std::optional<qint64> ChannelMgrUtils::lastConnectionNumber() { return channelState().lastConnectionNumber; }

std::optional<qint64> ChannelMgrUtils::connectionNumberFor(PluginType pluginType, const QString& serialId) {
  const auto& map = channelState().pluginConnectMap;
  const auto found = map.constFind(connectKey(pluginType, serialId));
  return found != map.constEnd() ? std::optional<qint64>(*found) : std::nullopt;
}
