// ExtensionConnectState: the disconnect operations of the feature manager and the release of the
// native connector and the core once nothing uses them.

#include "connector_wrapper.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "plugin_mgr_p.h"
#include "plugin_names.h"
#include "time_source.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr.h"
#include "vn_plugin_mgr_services.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugin_mgr::debugLine;

void VNPluginMgr::_disconnectConnector(const std::shared_ptr<VNPluginConnector>& connector,
                                       std::optional<qint64> errorMsgType, PluginType type, bool removePlugin,
                                       bool closeTab) {
  VnPluginMgrServices& services = VnPluginMgrServices::instance();
  if (vn::plugin_mgr::isTabPlugin(type) && closeTab) services.markTabClosing();
  if (!connector) return;
  debugLine(u"disconnect connector: "_s + connector->remoteId());
  if (connector->type() == PluginType::desktop) {
    if (auto* desktop = dynamic_cast<VNPluginDesktopConnector*>(connector.get())) desktop->setShouldReconnect(false);
  }
  connector->stopPlugin();
  if (removePlugin) _removeConnector(*connector);
  if (errorMsgType) connector->error = PluginError(PluginErrorType::pluginDisConnectFail, *errorMsgType);
  services.saveFinishRemoteTime(connector->remoteId(), vn::toolkit::nowMs(), type);
}

void VNPluginMgr::_removeConnector(VNPluginConnector& connector) {
  debugLine(u"remove connector start : "_s + connector.toString());
  VnPluginConnectorMgr::removeConnector(connector.type(), connector.remoteId());
  connector.lastReconnectTimes.remove(connector.remoteId() + u"_"_s + toString(connector.type()));
}

void VNPluginMgr::disconnect(PluginType type, const QString& remoteId, PluginDisconnectOptions options) {
  if (type == PluginType::portforward) {
    vn::plugin_mgr::detachTask(
        [](QString id) -> QCoro::Task<> {
          auto send = VnPluginMgrServices::instance().sendMessageToMain(u"removePortForwardInfo"_s,
                                                                        {{u"remoteid"_s, id}});
          co_await std::move(send);
        }(remoteId),
        u"[vn_plugin_mgr] [disconnect] removePortForwardInfo failed: "_s);
  }
  if (options.disconnectAllPlugin) {
    const QList<std::shared_ptr<VNPluginConnector>> snapshot = VnPluginConnectorMgr::getAllPluginConnectorList();
    for (const auto& connector : snapshot) _disconnectConnector(connector, options.errorMsgType, type, false, true);
    if (!snapshot.isEmpty() && options.removePlugin) VnPluginConnectorMgr::removeAllConnector();
  } else {
    _disconnectConnector(_getConnector(type, remoteId), options.errorMsgType, type, options.removePlugin,
                         options.closeTab);
  }
  if (options.closeTab) _dispose();
}

void VNPluginMgr::disconnectAll(std::optional<qint64> errorMsgType, bool removePlugin) {
  PluginDisconnectOptions options;
  options.disconnectAllPlugin = true;
  options.errorMsgType = errorMsgType;
  options.removePlugin = removePlugin;
  disconnect(PluginType::desktop, QString(), options);
}

void VNPluginMgr::disconnectWithHostCode(std::optional<PluginType> type, const std::optional<QString>& remoteId,
                                         std::optional<qint64> errorMsgType, bool removePlugin) {
  if (!type || !remoteId) {
    disconnectAll(errorMsgType, removePlugin);
    return;
  }
  _disconnectConnector(_getConnector(*type, remoteId), errorMsgType, *type, removePlugin, true);
  _dispose();
}

void VNPluginMgr::disconnectWithPluginType(std::optional<qint64> errorMsgType, PluginType type, bool removePlugin) {
  const QList<std::shared_ptr<VNPluginConnector>> snapshot = VnPluginConnectorMgr::getVnPluginConnectorList(type);
  if (snapshot.isEmpty()) return;
  for (const auto& connector : snapshot) _disconnectConnector(connector, errorMsgType, type, removePlugin, true);
  _dispose();
}

void VNPluginMgr::_dispose() {
  if (isNativeInited && VnPluginConnectorMgr::isEmpty() && _connectorWrapper) _connectorWrapper->destroy();
  if (VnPluginMgrServices::instance().withOutTab()) {
    uninit();
    debugLine(u"clear _wrapper and uninit"_s);
  }
}
