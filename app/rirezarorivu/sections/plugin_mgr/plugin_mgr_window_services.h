/*
 * Ties the window's service table to one manager through a weak reference, so an installed table
 * does not keep the manager alive. installFor puts a new table in place and uninstall replaces it
 * with a null one.
 */
#pragma once

#include <memory>

#include "remote_window_services.h"

class VNPluginMgr;

// The session window's message table served by the engine's feature manager.
class PluginMgrWindowServices final : public RemoteWindowServices {
 public:
  explicit PluginMgrWindowServices(std::weak_ptr<VNPluginMgr> manager) : _manager(std::move(manager)) {}

  static void installFor(const std::shared_ptr<VNPluginMgr>& manager);
  static void uninstall();

  int countOfPluginConnectors() override;
  // remoteId counts only together with a type; without one it is ignored.
  void disconnectWithHostCode(std::optional<PluginType> type, const QString& remoteId, bool removePlugin,
                              qint64 errorMsgType) override;
  void disconnectAll(bool removePlugin, qint64 errorMsg) override;
  void disconnectWithPluginType(qint64 showErrorMsg, PluginType type, bool removePlugin) override;
  void uninit() override;
  PluginState state(PluginType type, const QString& remoteId) override;
  QString errorText(PluginType type, const QString& remoteId) override;
  void sendCreditFirstAppToPlugin() override;

 private:
  std::weak_ptr<VNPluginMgr> _manager;
};
