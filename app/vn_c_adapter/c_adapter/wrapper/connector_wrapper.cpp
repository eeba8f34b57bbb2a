#include "connector_wrapper.h"

#include <QtCore/QStringList>

#include <utility>

#include "console_print.h"

using namespace Qt::Literals::StringLiterals;

ConnectorWrapper::ConnectorWrapper(vn::c_adapter::DynamicLibraryPtr library)
    : _connectorLib(std::make_unique<VNCoreLinkConnectorInterface>(std::move(library))) {
  create();
}

void ConnectorWrapper::create() {
  if (!_id) {
    _id = _connectorLib->create_connector();
  }
}

qint64 ConnectorWrapper::getID() {
  create();
  return _id.value_or(0);
}

void ConnectorWrapper::destroy() {
  const qint64 id = _id.value_or(0);
  _id.reset();
  _connectorLib->destroy_connector(id);
}

qint64 ConnectorWrapper::newPlugin(qint64 nativeKind, qint64 windowId) {
  return _connectorLib->get_next_plugin_idx(getID(), nativeKind, windowId);
}

qint64 ConnectorWrapper::connect_plugin(qint64 pluginIndex, const QString& addressList,
                                        const QString& session, const QString& aesKey,
                                        const std::optional<P2PServerInfo>& p2pServer,
                                        const std::optional<P2PServerInfo>& forwardServer,
                                        qint64 proxyType, const QString& proxyAddress,
                                        qint64 proxyPort, const QString& proxyUser,
                                        const QString& proxyPassword, const QString& proxyDomain) {
  VN_P2PServerInfo_* p2p = convertToVNP2PServerInfo(*_connectorLib, p2pServer);
  VN_P2PServerInfo_* forward = convertToVNP2PServerInfo(*_connectorLib, forwardServer);
  vn::c_adapter::consolePrint(vn::c_adapter::addressListSummary(addressList));
  return _connectorLib->connect_plugin(getID(), pluginIndex, addressList, session, p2p, forward,
                                       nullptr, aesKey, proxyType, proxyAddress, proxyPort,
                                       proxyUser, proxyPassword, proxyDomain);
}

void ConnectorWrapper::disconnect(qint64 pluginIndex) {
  _connectorLib->disconnect_plugin(getID(), pluginIndex);
}

VN_PropertyParam_* ConnectorWrapper::getProperty(qint64 pluginIndex) {
  return _connectorLib->get_connector_property(getID(), pluginIndex);
}

void ConnectorWrapper::setProerty(const char* name, VN_PropertyParam_* value) {
  _connectorLib->set_connector_property(getID(), name, value);
}

void ConnectorWrapper::keepScreenOn() { _connectorLib->keep_screen_on(); }

void ConnectorWrapper::allowScreenSleep() { _connectorLib->allow_screen_sleep(); }

namespace vn::c_adapter {

QString addressListSummary(const QString& addressList) {
  QStringList http;
  QStringList other;
  const QStringList entries = addressList.split(u';', Qt::SkipEmptyParts);
  for (const QString& entry : entries) {
    if (!entry.contains("PHSRC"_L1)) {
      continue;
    }
    (entry.contains("HTTP"_L1) ? http : other).append(entry);
  }
  return u"*** address: "_s + (http + other).join(u", "_s);
}

}  // namespace vn::c_adapter
