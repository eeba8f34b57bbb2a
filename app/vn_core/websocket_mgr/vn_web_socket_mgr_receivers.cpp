#include "vn_web_socket_mgr.h"

// Each setter only fills the dispatcher's slot of its kind.
void VNWebSocketMgr::setHostStatusChangeListener(std::shared_ptr<IHostStatusChangeListener> l) { _dispatchHandle->hostStatus = std::move(l); }
void VNWebSocketMgr::setRemoteManagerStatusChangeListener(std::shared_ptr<IRemoteManagerStatusChangeListener> l) { _dispatchHandle->remoteManager = std::move(l); }
void VNWebSocketMgr::setNewClientListener(std::shared_ptr<INewClientMessageListener> l) { _dispatchHandle->newClient = std::move(l); }
void VNWebSocketMgr::setSecurityControlListener(std::shared_ptr<ISecurityControlListener> l) { _dispatchHandle->securityControl = std::move(l); }
void VNWebSocketMgr::setCreditListener(std::shared_ptr<ICreditListener> l) { _dispatchHandle->credit = std::move(l); }
void VNWebSocketMgr::setCreditApplyOpenNotifyListener(std::shared_ptr<ICreditApplyOpenNotifyListener> l) { _dispatchHandle->creditApplyOpenNotify = std::move(l); }
void VNWebSocketMgr::setExtendScreenListener(std::shared_ptr<IExtendScreenListener> l) { _dispatchHandle->extendScreen = std::move(l); }
void VNWebSocketMgr::setBlackListListener(std::shared_ptr<IBlackListsListener> l) { _dispatchHandle->blackList = std::move(l); }
void VNWebSocketMgr::setNotifyListener(std::shared_ptr<INotifyMessageListener> l) { _dispatchHandle->notify = std::move(l); }
void VNWebSocketMgr::setVNP2PTelemetryListener(std::shared_ptr<IVNP2PTelemetryCommandListener> l) { _dispatchHandle->telemetry = std::move(l); }
void VNWebSocketMgr::setControlStatusChangeListener(std::shared_ptr<IControlStatusChangeListener> l) { _dispatchHandle->controlStatus = std::move(l); }
void VNWebSocketMgr::setChannelChangeListener(std::shared_ptr<IChannelChangeListener> l) { _dispatchHandle->channelChange = std::move(l); }
void VNWebSocketMgr::setKillChannelListener(std::shared_ptr<IKillChannel> l) { _dispatchHandle->killChannel = std::move(l); }
void VNWebSocketMgr::setSpefilyKillChangeListener(std::shared_ptr<ISpefilyKillChannel> l) { _dispatchHandle->spefilyKillChannel = std::move(l); }
void VNWebSocketMgr::setUpgradeServiceListener(std::shared_ptr<IUpgradeServiceListener> l) { _dispatchHandle->upgradeService = std::move(l); }
void VNWebSocketMgr::setUserClientConfigListener(std::shared_ptr<IUserClientConfigListener> l) { _dispatchHandle->userClientConfig = std::move(l); }
void VNWebSocketMgr::setSmartPlugSensorChangeListener(std::shared_ptr<ISmartPlugSensorChangeListener> l) { _dispatchHandle->smartPlugSensor = std::move(l); }
void VNWebSocketMgr::setSmartPlugOutletStatusChangeListener(std::shared_ptr<ISmartPlugOutletStatusChangeListener> l) { _dispatchHandle->smartPlugOutlet = std::move(l); }
void VNWebSocketMgr::setRequestControlOpenListener(std::shared_ptr<IRequestControlOpenListener> l) { _dispatchHandle->controlOpen = std::move(l); }
void VNWebSocketMgr::setRequestControlOpenListenerFor(qint64 serialNumber, std::shared_ptr<IRequestControlOpenListener> l) {
  _dispatchHandle->setOpenReceiverFor(serialNumber, l);
  _dispatchHandle->controlOpen = std::move(l);
}
void VNWebSocketMgr::setRequestControlCloseListener(std::shared_ptr<IRequestControlCloseListener> l) { _dispatchHandle->controlClose = std::move(l); }
void VNWebSocketMgr::setRequestControlKeepAlive(std::shared_ptr<IRequestControlKeepAlive> l) { _dispatchHandle->controlKeepAlive = std::move(l); }
