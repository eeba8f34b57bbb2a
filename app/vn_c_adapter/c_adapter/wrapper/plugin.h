#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

#include "p2p_server_info.h"
#include "vn_core_link_types.h"

class ConnectorWrapper;

// One app-side plug-in: its app index and, once started, its native index, native feature kind
// and the connector it runs on. Used on the engine's event loop.
class Plugin {
 public:
  virtual ~Plugin() = default;

  virtual int index() const = 0;
  virtual bool isStarted() const = 0;
  // The native feature kind; none until started.
  virtual std::optional<qint64> pluginType() const = 0;
  // The native plug-in index; none until started.
  virtual std::optional<qint64> pluginEntityIdx() const = 0;

  // Creates the plug-in in the core over `connector`, enters it in PluginEntityMap and connects.
  virtual void start(std::shared_ptr<ConnectorWrapper> connector, const QString& addressList,
                     const QString& session, qint64 nativeKind, qint64 windowId,
                     const QString& aesKey, const std::optional<P2PServerInfo>& p2pServer,
                     const std::optional<P2PServerInfo>& forwardServer, qint64 proxyType,
                     const QString& proxyAddress, qint64 proxyPort, const QString& proxyUser,
                     const QString& proxyPassword, const QString& proxyDomain) = 0;
  // Connects the started plug-in again, without a proxy. Nothing when not started.
  virtual void reStart(const QString& addressList, const QString& session, qint64 windowId,
                       const QString& aesKey, const std::optional<P2PServerInfo>& p2pServer,
                       const std::optional<P2PServerInfo>& forwardServer) = 0;
  // A split-screen channel: takes its own index as native index and kind 1, with no core call.
  virtual void startSplit(std::shared_ptr<ConnectorWrapper> connector) = 0;
  // Disconnects the started plug-in. Nothing when not started.
  virtual void stop() = 0;
  // The connection property record of `nativeIndex`; null when not started.
  virtual VN_PropertyParam_* getProperty(qint64 nativeIndex) = 0;
  virtual void keepScreenOn() = 0;
  virtual void allowScreenSleep() = 0;
};
