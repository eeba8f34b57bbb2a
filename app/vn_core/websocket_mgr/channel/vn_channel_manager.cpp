#include "vn_channel_manager.h"

#include "control_request_build.h"
#include "vn_logger.h"
#include "vn_web_socket_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class KeepAliveReceiver final : public IRequestControlKeepAlive {
 public:
  void onResponseKeepAlive() override {
    VnLogger::info(u"[vn_channel_mgr] [onResponseKeepAlive] plugin connection keep-alive response received"_s);
  }
  void loginError(qint64 serialNumber, qint64 code, const QString& message) override {
    VnLogger::error(u"[vn_channel_mgr] [loginError] keep-alive login failed, serialNumber: %1, errorCode: %2, message: %3"_s
                        .arg(serialNumber).arg(code).arg(message));
  }
};

class ControlCloseReceiver final : public IRequestControlCloseListener {
 public:
  ControlCloseReceiver(std::function<void()> success, std::function<void(qint64, qint64)> error)
      : _success(std::move(success)), _error(std::move(error)) {}
  void onResponseClose() override {
    VnLogger::info(u"[vn_channel_mgr] [onResponseClose] plugin connection closed successfully"_s);
    if (_success) _success();
  }
  void loginError(qint64 serialNumber, qint64 code, const QString& message) override {
    VnLogger::error(u"[vn_channel_mgr] [loginError] plugin connection close login failed, serialNumber: %1, errorCode: %2, message: %3"_s
                        .arg(serialNumber).arg(code).arg(message));
    if (_error) _error(serialNumber, code);
  }

 private:
  std::function<void()> _success;
  std::function<void(qint64, qint64)> _error;
};

}  // namespace

VNChannelManager& VNChannelManager::share() {
  static VNChannelManager instance;
  return instance;
}

VNChannelManager::VNChannelManager(VNWebSocketMgr* socketMgr) : _socketMgr(socketMgr) {}

VNWebSocketMgr& VNChannelManager::socketMgr() { return _socketMgr ? *_socketMgr : VNWebSocketMgr::share(); }

void VNChannelManager::connectPluginImpl(PluginType pluginType, const QString& serialId, bool isFastCode,
                                         const QString& sid, std::function<void(qint64)> successFuncNumber) {
  _connectPlugin(pluginType, serialId, isFastCode, sid, std::move(successFuncNumber));
}

void VNChannelManager::_connectPlugin(PluginType pluginType, const QString& serialId, bool isFastCode,
                                      const QString& sid, std::function<void(qint64)> successFuncNumber) {
  const qint64 n = serialNumber();
  auto alive = _alive;
  auto impl = std::make_shared<ConnectPluginImpl>(
      n,
      [this, alive, pluginType, serialId, isFastCode, sid, successFuncNumber](const QString&) {
        if (*alive) _retryOpen(pluginType, serialId, isFastCode, sid, successFuncNumber);
      },
      [this, alive, successFuncNumber](qint64 number) {
        if (!*alive) return;
        _retryCount = 0;
        if (successFuncNumber) successFuncNumber(number);
      },
      [this, alive] {
        if (*alive) _sendKeepAliveMsg();
      });
  VnLogger::info(u"[vn_channel_mgr] [_connectPlugin] connecting plugin, pluginType: %1, sid: %2, serialId: %3"_s
                     .arg(toString(pluginType), sid, serialId));
  auto& mgr = socketMgr();
  const QByteArray frame = ControlRequestBuild::buildControlRequest(n, serialId, pluginType, isFastCode, sid, mgr.sessionId());
  mgr.sendMessage(frame, ControlRequestBuild::buildMessageInfoWithControlRequest(), n);
  mgr.setRequestControlOpenListenerFor(n, impl);
  _connections.insert(n, impl);
}

void VNChannelManager::_retryOpen(PluginType pluginType, const QString& serialId, bool isFastCode, const QString& sid,
                                  std::function<void(qint64)> successFuncNumber) {
  // One count for every open of the manager: once it gave up, later failures give up at once until
  // some open succeeds.
  if (_retryCount > 2) {
    VnLogger::info(u"[vn_channel_mgr] [_connectPlugin] pluginType %1 sid %2 serialId %3"_s.arg(toString(pluginType), sid,
                                                                                               serialId));
    return;
  }
  ++_retryCount;
  auto alive = _alive;
  // The caller still learns the number of the open that finally succeeds, or it could never close
  // that channel. A failure arrives from the socket, never inside a retry's own tick, so the
  // finished retries can go here.
  std::erase_if(_retryTimers, [](const std::unique_ptr<vn::toolkit::Timer>& timer) { return !timer->isActive(); });
  _retryTimers.push_back(vn::toolkit::singleShot(
      qint64(_retryCount) * 1000, [this, alive, pluginType, serialId, isFastCode, sid, successFuncNumber] {
        if (*alive) connectPluginImpl(pluginType, serialId, isFastCode, sid, successFuncNumber);
      }));
}

void VNChannelManager::_sendKeepAliveMsg() {
  auto& mgr = socketMgr();
  mgr.setRequestControlKeepAlive(std::make_shared<KeepAliveReceiver>());
  const qint64 k = serialNumber();
  mgr.sendMessage(ControlRequestBuild::buildControlKeepAlive(k, mgr.sessionId()),
                  ControlRequestBuild::buildMessageInfoWithControlKeepAlive(), k);
  VnLogger::debug(u"[vn_channel_mgr] [_sendKeepAliveMsg] keep-alive message sent for serialNumber: "_s + QString::number(k));
}

void VNChannelManager::disConnectPluginImpl(qint64 connectionNumber) {
  const auto impl = _connections.value(connectionNumber);
  if (!impl) return;
  impl->dispose();
  if (!impl->controlId()) return;
  _closeChannel(connectionNumber, *impl->controlId());
}

void VNChannelManager::_closeChannel(qint64 connectionNumber, quint64 controlId) {
  auto alive = _alive;
  const auto forget = [this, alive, connectionNumber] {
    if (*alive) _connections.remove(connectionNumber);
  };
  auto receiver = std::make_shared<ControlCloseReceiver>(forget, [forget](qint64, qint64) { forget(); });
  auto& mgr = socketMgr();
  const qint64 c = serialNumber();
  mgr.sendMessage(ControlRequestBuild::buildControlRequestClose(c, controlId, mgr.sessionId()),
                  ControlRequestBuild::buildMessageInfoWithControlClose(), c);
  mgr.setRequestControlCloseListener(receiver);
}

void VNChannelManager::attachKillChannelInfo(std::shared_ptr<IKillChannel> receiver) {
  socketMgr().setKillChannelListener(std::move(receiver));
}

void VNChannelManager::attachSpefilyKillChannelInfo(std::shared_ptr<ISpefilyKillChannel> receiver) {
  socketMgr().setSpefilyKillChangeListener(std::move(receiver));
}
