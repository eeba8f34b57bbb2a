// The address list of a host, the peer-to-peer server records, and the start and stop of a
// connector's core plug-in through the engine's plug-in manager.

#include "connector_wrapper.h"
#include "desktop_upload_event_handler.h"
#include "listener_managers.h"
#include "plugin_entity_map.h"
#include "plugin_manager.h"
#include "plugin_mgr_p.h"
#include "plugin_names.h"
#include "secret_protector.h"
#include "upload_log_event_manager.h"
#include "vn_core_link_runtime.h"
#include "vn_host.h"
#include "vn_plugin_connector.h"
#include "vn_plugin_mgr_services.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugin_mgr::coreWindowId;
using vn::plugin_mgr::debugLine;

namespace {

constexpr auto kDefaultExtraData = u"UsingMultiChannel://;";
constexpr auto kP2PCMDEntry = u"UsingP2PCMD://;";

struct ProxySettings {
  qint64 type = 0;
  QString address;
  qint64 port = 0;
  QString user;
  QString password;
  QString domain;
};

qint64 numberOrZero(const QString& text) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

QCoro::Task<QString> preferenceText(QString key, QString fallback) {
  auto read = VnPluginMgrServices::instance().preference(key, fallback);
  const QVariant value = co_await std::move(read);
  co_return value.isValid() && !value.isNull() ? value.toString() : fallback;
}

QCoro::Task<ProxySettings> readProxySettings() {
  ProxySettings proxy;
  auto open = preferenceText(u"proxy_open"_s, u"0"_s);
  if (co_await std::move(open) != u"1"_s) co_return proxy;
  QStringList values;
  for (const QString& key : {u"proxy_type"_s, u"proxy_address"_s, u"proxy_port"_s, u"proxy_username"_s,
                            u"proxy_password"_s, u"proxy_domain"_s}) {
    auto read = preferenceText(key, QString());
    values << co_await std::move(read);
  }
  proxy.type = numberOrZero(values[0]);
  proxy.address = values[1];
  proxy.port = numberOrZero(values[2]);
  proxy.user = values[3];
  proxy.password = SecretProtector::readable(values[4]);
  proxy.domain = values[5];
  co_return proxy;
}

}  // namespace

std::optional<std::pair<QString, int>> VNPluginConnector::getAddUrl(const VNHost& host, bool forwardedOnly,
                                                                    const QString& pluginName, bool usingP2PCMD) {
  const std::optional<ExpressInfo>& answer = host.expressInfo;
  const QString https = answer ? answer->httpsAddress : QString();
  const QString udp = answer && !forwardedOnly ? answer->udpAddress : QString();
  const QString https6 = answer && !forwardedOnly ? answer->httpsAddress6 : QString();
  const QString udp6 = answer && !forwardedOnly ? answer->udpAddress6 : QString();

  QString list;
  for (const QString& address : {https, udp, https6, udp6}) {
    if (address.isEmpty()) continue;
    list += address;
    if (!address.endsWith(u'/')) list += u'/';
    list += pluginName + u';';
  }
  if (list.isEmpty()) return std::nullopt;
  const int httpsCount = (https.isEmpty() ? 0 : 1) + (https6.isEmpty() ? 0 : 1);

  QString extra = answer ? answer->extraData : QString();
  if (extra.isEmpty()) extra = QString::fromUtf16(kDefaultExtraData);
  if (!usingP2PCMD) extra.remove(QString::fromUtf16(kP2PCMDEntry));
  return std::make_pair(list + extra, httpsCount);
}

std::optional<P2PServerInfo> VNPluginConnector::getP2pServerInfo(const std::optional<RemoteAddrSvrInfo>& server,
                                                                 bool isForward) {
  if (!server) return std::nullopt;
  return P2PServerInfo{isForward ? server->forwardAddr : server->addr, server->serverIp, QString(),
                       server->serverIpV6, QString(), QString()};
}

void VNPluginConnector::registerPluginObject(int index) {
  pluginIndex = index;
  ConnectorListenerManager::instance().addListener(index, shared_from_this());
  if (!pluginListener) pluginListener = createPluginListener(index);
}

QCoro::Task<bool> VNPluginConnector::_connectPlugin(bool usingP2PCMD) {
  if (pluginIndex) co_return false;
  const std::optional<std::pair<QString, int>> addresses =
      getAddUrl(*_host, false, vn::plugin_mgr::addressPluginName(_type), usingP2PCMD);
  if (!addresses) co_return false;
  pendingAddressCount = addresses->second;

  const QString session = ExtensionExpressOnVNHost::expressSession(*_host);
  const QString aesKey = ExtensionExpressOnVNHost::aeskey(*_host);
  const std::optional<RemoteAddrSvrInfo> server =
      _host->remoteAddrInfo ? _host->remoteAddrInfo->server : std::optional<RemoteAddrSvrInfo>();
  debugLine(u"start plugin url = "_s + addresses->first);

  // The read waits; a second start that ran meanwhile has made the plug-in object already.
  const ProxySettings proxy = co_await readProxySettings();
  if (pluginIndex) co_return false;

  PluginManager& manager = PluginManager::instance();
  registerPluginObject(manager.newPlugin());
  manager.setConnector(_wrapper);
  manager.startPlugin(*pluginIndex, addresses->first, session, nativePluginKind(_type), coreWindowId(), aesKey,
                      getP2pServerInfo(server), getP2pServerInfo(server, true), proxy.type, proxy.address,
                      proxy.port, proxy.user, proxy.password, proxy.domain);
  co_return true;
}

bool VNPluginConnector::stopPlugin() {
  UploadLogEventManager& reports = UploadLogEventManager::instance();
  if (const std::shared_ptr<DesktopUploadEventHandler> report = reports.getEventHandler(firstLogEventId)) {
    vn::plugin_mgr::detachTask(report->onCloseRemote(),
                               u"[vn_plugin_connector] [stopPlugin] first-connection report failed: "_s);
  }
  reports.removeEventHandler(firstLogEventId);
  if (!pluginIndex) return false;
  PluginManager::instance().stopPlugin(*pluginIndex);
  setState(PluginState::disconnect);
  return true;
}

std::optional<qint64> VNPluginConnector::_pluginId() const {
  if (pluginid) return pluginid;
  if (!pluginIndex) return std::nullopt;
  const Plugin* plugin = PluginManager::instance().getPlugin(*pluginIndex);
  return plugin ? plugin->pluginEntityIdx() : std::nullopt;
}

void VNPluginConnector::startSplit(qint64 entityId) {
  if (pluginIndex) return;
  PluginManager& manager = PluginManager::instance();
  manager.setConnector(_wrapper);
  registerPluginObject(manager.newPluginWithId(static_cast<int>(entityId)));
  manager.startPluginSplit(*pluginIndex);
  setState(PluginState::success);
}
