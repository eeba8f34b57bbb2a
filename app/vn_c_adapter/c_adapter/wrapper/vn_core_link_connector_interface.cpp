#include "vn_core_link_connector_interface.h"

#include <utility>

#include "native_utf8.h"
#include "native_widths.h"
#include "secret_native_utf8.h"

using namespace vn::core_link::widths;
using vn::c_adapter::NativeUtf8;
using vn::core_link::SecretNativeUtf8;

VNCoreLinkConnectorInterface::VNCoreLinkConnectorInterface(vn::c_adapter::DynamicLibraryPtr library)
    : _library(std::move(library)) {}

qint64 VNCoreLinkConnectorInterface::create_connector() { return _createConnector(); }

void VNCoreLinkConnectorInterface::destroy_connector(qint64 connectorId) {
  _destroyConnector(u32(connectorId));
}

qint64 VNCoreLinkConnectorInterface::get_next_plugin_idx(qint64 connectorId, qint64 nativeKind,
                                                         qint64 windowId) {
  return _getNextPluginIdx(u32(connectorId), u32(nativeKind), windowId);
}

qint64 VNCoreLinkConnectorInterface::connect_plugin(
    qint64 connectorId, qint64 pluginIndex, const QString& addressList, const QString& session,
    VN_P2PServerInfo_* p2pServer, VN_P2PServerInfo_* forwardServer, VN_P2PServerInfo_* thirdServer,
    const QString& aesKey, qint64 proxyType, const QString& proxyAddress, qint64 proxyPort,
    const QString& proxyUser, const QString& proxyPassword, const QString& proxyDomain) {
  const NativeUtf8 address(addressList);
  const NativeUtf8 nativeSession(session);
  const SecretNativeUtf8 key(aesKey);
  const NativeUtf8 nativeProxyAddress(proxyAddress);
  const NativeUtf8 user(proxyUser);
  const SecretNativeUtf8 password(proxyPassword);
  const NativeUtf8 domain(proxyDomain);
  return _connectPlugin(u32(connectorId), u32(pluginIndex), address.get(), nativeSession.get(),
                        p2pServer, forwardServer, thirdServer, 1, key.get(), u32(proxyType),
                        nativeProxyAddress.get(), i32(proxyPort), user.get(), password.get(),
                        domain.get());
}

qint64 VNCoreLinkConnectorInterface::disconnect_plugin(qint64 connectorId, qint64 pluginIndex) {
  return _disconnectPlugin(u32(connectorId), u32(pluginIndex), 0);
}

VN_PropertyParam_* VNCoreLinkConnectorInterface::get_connector_property(qint64 connectorId,
                                                                        qint64 pluginIndex) {
  return _getConnectorProperty(u32(connectorId), 3, i32(pluginIndex));
}

void VNCoreLinkConnectorInterface::set_connector_property(qint64 connectorId, const char* name,
                                                          VN_PropertyParam_* value) {
  _setConnectorProperty(u32(connectorId), name, value);
}

VN_P2PServerInfo_* VNCoreLinkConnectorInterface::create_p2pserver_info(
    const QString& text1, const QString& text2, const QString& text3, const QString& text4,
    const QString& text5, const QString& text6) {
  const NativeUtf8 t1(text1);
  const NativeUtf8 t2(text2);
  const NativeUtf8 t3(text3);
  const NativeUtf8 t4(text4);
  const NativeUtf8 t5(text5);
  const NativeUtf8 t6(text6);
  return _createP2pserverInfo(t1.get(), t2.get(), t3.get(), t4.get(), t5.get(), t6.get());
}

void VNCoreLinkConnectorInterface::keep_screen_on() { _keepScreenOn(); }

void VNCoreLinkConnectorInterface::allow_screen_sleep() { _allowScreenSleep(); }
