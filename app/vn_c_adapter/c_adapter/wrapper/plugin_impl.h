#pragma once

#include "plugin.h"

// The plug-in of the plug-in manager.
class PluginImpl final : public Plugin {
 public:
  explicit PluginImpl(int index) : _index(index) {}

  int index() const override { return _index; }
  bool isStarted() const override { return _pluginType.has_value(); }
  std::optional<qint64> pluginType() const override { return _pluginType; }
  std::optional<qint64> pluginEntityIdx() const override { return _pluginEntityIdx; }

  // Plugin overrides.
  void start(std::shared_ptr<ConnectorWrapper> connector, const QString& addressList,
             const QString& session, qint64 nativeKind, qint64 windowId, const QString& aesKey,
             const std::optional<P2PServerInfo>& p2pServer,
             const std::optional<P2PServerInfo>& forwardServer, qint64 proxyType,
             const QString& proxyAddress, qint64 proxyPort, const QString& proxyUser,
             const QString& proxyPassword, const QString& proxyDomain) override;
  void reStart(const QString& addressList, const QString& session, qint64 windowId,
               const QString& aesKey, const std::optional<P2PServerInfo>& p2pServer,
               const std::optional<P2PServerInfo>& forwardServer) override;
  void startSplit(std::shared_ptr<ConnectorWrapper> connector) override;
  void stop() override;
  VN_PropertyParam_* getProperty(qint64 nativeIndex) override;
  void keepScreenOn() override;
  void allowScreenSleep() override;

 private:
  int _index = 0;
  std::optional<qint64> _pluginEntityIdx;
  std::optional<qint64> _pluginType;
  std::shared_ptr<ConnectorWrapper> _connector;
};
