#include "plugin_impl.h"

#include <utility>

#include "connector_wrapper.h"
#include "plugin_entity_map.h"

void PluginImpl::start(std::shared_ptr<ConnectorWrapper> connector, const QString& addressList,
                       const QString& session, qint64 nativeKind, qint64 windowId,
                       const QString& aesKey, const std::optional<P2PServerInfo>& p2pServer,
                       const std::optional<P2PServerInfo>& forwardServer, qint64 proxyType,
                       const QString& proxyAddress, qint64 proxyPort, const QString& proxyUser,
                       const QString& proxyPassword, const QString& proxyDomain) {
  _connector = std::move(connector);
  const qint64 nativeIndex = _connector->newPlugin(nativeKind, windowId);
  _pluginEntityIdx = nativeIndex;
  _pluginType = nativeKind;
  PluginEntityMap::instance().add(
      _index, PluginEntityInfo{static_cast<int>(nativeIndex), static_cast<int>(_connector->getID())});
  _connector->connect_plugin(nativeIndex, addressList, session, aesKey, p2pServer, forwardServer,
                             proxyType, proxyAddress, proxyPort, proxyUser, proxyPassword,
                             proxyDomain);
}

void PluginImpl::reStart(const QString& addressList, const QString& session, qint64 /*windowId*/,
                         const QString& aesKey, const std::optional<P2PServerInfo>& p2pServer,
                         const std::optional<P2PServerInfo>& forwardServer) {
  if (!_connector || !_pluginEntityIdx) {
    return;
  }
  _connector->connect_plugin(*_pluginEntityIdx, addressList, session, aesKey, p2pServer,
                             forwardServer, 0, QString(), 0, QString(), QString(), QString());
}

void PluginImpl::startSplit(std::shared_ptr<ConnectorWrapper> connector) {
  _connector = std::move(connector);
  _pluginEntityIdx = _index;
  _pluginType = 1;
  PluginEntityMap::instance().add(_index,
                                  PluginEntityInfo{_index, static_cast<int>(_connector->getID())});
}

void PluginImpl::stop() {
  if (!_connector || !_pluginEntityIdx) {
    return;
  }
  _connector->disconnect(*_pluginEntityIdx);
}

VN_PropertyParam_* PluginImpl::getProperty(qint64 nativeIndex) {
  if (!_connector) {
    return nullptr;
  }
  return _connector->getProperty(nativeIndex);
}

void PluginImpl::keepScreenOn() {
  if (_connector) {
    _connector->keepScreenOn();
  }
}

void PluginImpl::allowScreenSleep() {
  if (_connector) {
    _connector->allowScreenSleep();
  }
}
