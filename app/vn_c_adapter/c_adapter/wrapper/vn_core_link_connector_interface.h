#pragma once

#include <QtCore/QString>

#include <cstdint>

#include "dynamic_library.h"
#include "native_function.h"
#include "vn_core_link_types.h"

// The core's peer-to-peer server record; the app passes its address on and never reads it.
struct VN_P2PServerInfo_;

// Binding of the core's connector functions. Each function is looked up at its first call and
// kept; a missing symbol throws SymbolLookupError from that call. Texts go as UTF-8 copies that
// are freed when the call returns or throws (the core copies what it keeps); the copies of the
// session key and the proxy password are wiped first. No other state.
class VNCoreLinkConnectorInterface final {
 public:
  explicit VNCoreLinkConnectorInterface(vn::c_adapter::DynamicLibraryPtr library);
  VNCoreLinkConnectorInterface(const VNCoreLinkConnectorInterface&) = delete;
  VNCoreLinkConnectorInterface& operator=(const VNCoreLinkConnectorInterface&) = delete;

  qint64 create_connector();
  void destroy_connector(qint64 connectorId);
  qint64 get_next_plugin_idx(qint64 connectorId, qint64 nativeKind, qint64 windowId);
  // Passes the fixed 1 between the third server and the session key.
  qint64 connect_plugin(qint64 connectorId, qint64 pluginIndex, const QString& addressList,
                        const QString& session, VN_P2PServerInfo_* p2pServer,
                        VN_P2PServerInfo_* forwardServer, VN_P2PServerInfo_* thirdServer,
                        const QString& aesKey, qint64 proxyType, const QString& proxyAddress,
                        qint64 proxyPort, const QString& proxyUser, const QString& proxyPassword,
                        const QString& proxyDomain);
  // Passes the fixed 0 last.
  qint64 disconnect_plugin(qint64 connectorId, qint64 pluginIndex);
  // Passes the fixed selector 3.
  VN_PropertyParam_* get_connector_property(qint64 connectorId, qint64 pluginIndex);
  void set_connector_property(qint64 connectorId, const char* name, VN_PropertyParam_* value);
  VN_P2PServerInfo_* create_p2pserver_info(const QString& text1, const QString& text2,
                                           const QString& text3, const QString& text4,
                                           const QString& text5, const QString& text6);
  void keep_screen_on();
  void allow_screen_sleep();

 private:
  template <typename Signature>
  using Fn = vn::c_adapter::NativeFunction<Signature>;
  using Text = const char*;
  using Server = VN_P2PServerInfo_*;

  vn::c_adapter::DynamicLibraryPtr _library;
  Fn<uint32_t()> _createConnector{_library, "create_connector"};
  Fn<void(uint32_t)> _destroyConnector{_library, "destroy_connector"};
  Fn<uint32_t(uint32_t, uint32_t, int64_t)> _getNextPluginIdx{_library, "get_next_plugin_idx"};
  Fn<int32_t(uint32_t, uint32_t, Text, Text, Server, Server, Server, int, Text, uint32_t, Text,
             int32_t, Text, Text, Text)>
      _connectPlugin{_library, "connect_plugin"};
  Fn<int32_t(uint32_t, uint32_t, uint32_t)> _disconnectPlugin{_library, "disconnect_plugin"};
  Fn<VN_PropertyParam_*(uint32_t, int, int)> _getConnectorProperty{_library, "get_connector_property"};
  Fn<void(uint32_t, Text, VN_PropertyParam_*)> _setConnectorProperty{_library, "set_connector_property"};
  Fn<Server(Text, Text, Text, Text, Text, Text)> _createP2pserverInfo{_library, "create_p2pserver_info"};
  Fn<void()> _keepScreenOn{_library, "keep_screen_on"};
  Fn<void()> _allowScreenSleep{_library, "allow_screen_sleep"};
};
