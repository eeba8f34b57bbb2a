#pragma once

#include <QtCore/QHash>

#include <functional>
#include <memory>
#include <vector>

#include "connect_plugin_impl.h"
#include "plugin_type.h"

class VNWebSocketMgr;

// Registers, keeps alive and closes the control channels of connected remote features.
class VNChannelManager final {
 public:
  static VNChannelManager& share();
  // `socketMgr` none: VNWebSocketMgr.share().
  explicit VNChannelManager(VNWebSocketMgr* socketMgr = nullptr);
  Q_DISABLE_COPY_MOVE(VNChannelManager)

  void connectPluginImpl(PluginType pluginType, const QString& serialId, bool isFastCode, const QString& sid,
                         std::function<void(qint64)> successFuncNumber = {});
  void disConnectPluginImpl(qint64 connectionNumber);
  void attachKillChannelInfo(std::shared_ptr<IKillChannel> receiver);
  void attachSpefilyKillChannelInfo(std::shared_ptr<ISpefilyKillChannel> receiver);
  qint64 serialNumber() { return _serialCounter++; }

  int retryCount() const { return _retryCount; }
  std::shared_ptr<ConnectPluginImpl> connection(qint64 number) const { return _connections.value(number); }

 private:
  void _connectPlugin(PluginType pluginType, const QString& serialId, bool isFastCode, const QString& sid,
                      std::function<void(qint64)> successFuncNumber);
  void _retryOpen(PluginType pluginType, const QString& serialId, bool isFastCode, const QString& sid,
                  std::function<void(qint64)> successFuncNumber);
  void _sendKeepAliveMsg();
  void _closeChannel(qint64 connectionNumber, quint64 controlId);
  VNWebSocketMgr& socketMgr();

  VNWebSocketMgr* _socketMgr;
  qint64 _serialCounter = 1001;
  int _retryCount = 0;
  QHash<qint64, std::shared_ptr<ConnectPluginImpl>> _connections;
  // Opens of different features may wait for their retry at the same time.
  std::vector<std::unique_ptr<vn::toolkit::Timer>> _retryTimers;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
