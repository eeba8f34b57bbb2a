#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

#include "dl_open.h"
#include "p2p_server_info.h"
#include "vn_core_link_connector_interface.h"

// One connector of the core, per engine. It is created at construction; destroy() ends it and the
// next use creates another. The wrapper never ends its connector by itself. Not thread-safe:
// used on the engine's event loop.
class ConnectorWrapper final {
 public:
  // Binds the core through `library` and creates the connector at once.
  explicit ConnectorWrapper(
      vn::c_adapter::DynamicLibraryPtr library = vn::c_adapter::vnCoreLinkDynamicLib());
  ConnectorWrapper(const ConnectorWrapper&) = delete;
  ConnectorWrapper& operator=(const ConnectorWrapper&) = delete;

  // Creates the connector when there is none.
  void create();
  // The connector id, creating the connector first when there is none.
  qint64 getID();
  // Ends the connector (id 0 when there is none) and forgets its id.
  void destroy();

  // A new plug-in of `nativeKind` in the connector; its native index.
  qint64 newPlugin(qint64 nativeKind, qint64 windowId);
  // Starts or restarts the connection of plug-in `pluginIndex`. Prints the address summary to the
  // console; the session key and the proxy password go to the core only.
  qint64 connect_plugin(qint64 pluginIndex, const QString& addressList, const QString& session,
                        const QString& aesKey, const std::optional<P2PServerInfo>& p2pServer,
                        const std::optional<P2PServerInfo>& forwardServer, qint64 proxyType,
                        const QString& proxyAddress, qint64 proxyPort, const QString& proxyUser,
                        const QString& proxyPassword, const QString& proxyDomain);
  void disconnect(qint64 pluginIndex);
  // The connection property record of the plug-in (the caller gives it back), or null.
  VN_PropertyParam_* getProperty(qint64 pluginIndex);
  void setProerty(const char* name, VN_PropertyParam_* value);
  void keepScreenOn();
  void allowScreenSleep();

  VNCoreLinkConnectorInterface& ConnectorLib() { return *_connectorLib; }

 private:
  std::unique_ptr<VNCoreLinkConnectorInterface> _connectorLib;
  std::optional<qint64> _id;
};

namespace vn::c_adapter {

// The console summary of an address list: "*** address: " and the entries marked "PHSRC", those
// also marked "HTTP" first, separated by ", ".
QString addressListSummary(const QString& addressList);

}  // namespace vn::c_adapter
