#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "p2p_server_info.h"
#include "plugin_impl.h"

class ConnectorWrapper;

namespace vn::toolkit {
class Timer;
}

// A start asked for before the connector that carries it was handed to the manager.
class ConnectorNotSetError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The engine's app-side plug-ins of the remote features, started, restarted and stopped through
// the engine's connector. Plug-ins are kept in creation order and never removed.
//
// Every 10 seconds (on the program's time source, from creation on) the manager looks for a
// started desktop plug-in (native kind 1 or 2): the first time it finds one it asks the core to
// keep the local screen on; when none is left it lets the screen sleep again. Since plug-ins stay,
// the screen normally stays held for the engine's life. Used on the engine's event loop.
class PluginManager final {
 public:
  // The engine's manager, created at first use.
  static PluginManager& instance();

  PluginManager();
  ~PluginManager();
  PluginManager(const PluginManager&) = delete;
  PluginManager& operator=(const PluginManager&) = delete;

  // A new plug-in under the next index (the first is 1); its index.
  int newPlugin();
  // A new plug-in under `index`, replacing any kept there; the counter is left alone.
  int newPluginWithId(int index);
  // The plug-in under `index`, or nullptr.
  Plugin* getPlugin(int index) const;

  // The connector the next start uses; the connector sets it before every start.
  void setConnector(std::shared_ptr<ConnectorWrapper> connector) { _connector = std::move(connector); }
  const std::shared_ptr<ConnectorWrapper>& connector() const { return _connector; }

  // Start of the plug-in under `index` with the given connection values; nothing for an unknown
  // index. Throws ConnectorNotSetError, before any core call, while no connector is set.
  void startPlugin(int index, const QString& addressList, const QString& session, qint64 nativeKind,
                   qint64 windowId, const QString& aesKey,
                   const std::optional<P2PServerInfo>& p2pServer,
                   const std::optional<P2PServerInfo>& forwardServer, qint64 proxyType,
                   const QString& proxyAddress, qint64 proxyPort, const QString& proxyUser,
                   const QString& proxyPassword, const QString& proxyDomain);
  // Connects a started plug-in again over its own connector, never through a proxy.
  void reStartPlugin(int index, const QString& addressList, const QString& session, qint64 windowId,
                     const QString& aesKey, const std::optional<P2PServerInfo>& p2pServer,
                     const std::optional<P2PServerInfo>& forwardServer);
  // A split-screen channel's plug-in; no core call. Throws ConnectorNotSetError like startPlugin.
  void startPluginSplit(int index);
  // Disconnects a started plug-in; it stays kept.
  void stopPlugin(int index);
  // The connection property record for `nativeIndex` over the plug-in's connector; null for an
  // unknown or unstarted plug-in. The caller gives the record back.
  VN_PropertyParam_* getProperty(int index, qint64 nativeIndex);

  bool screenHeld() const { return _screenHeld; }

 private:
  void checkConnectingPlugins();
  const std::shared_ptr<ConnectorWrapper>& requireConnector(const char* operation) const;

  bool _screenHeld = false;
  std::vector<std::pair<int, std::unique_ptr<PluginImpl>>> _plugins;
  int _lastIndex = 0;
  std::shared_ptr<ConnectorWrapper> _connector;
  std::unique_ptr<vn::toolkit::Timer> _screenCheck;
};
