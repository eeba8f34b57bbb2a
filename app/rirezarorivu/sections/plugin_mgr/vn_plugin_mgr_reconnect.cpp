// ExtensionConnectState: the manager's reaction to a connector's state change, the reconnect of a
// dropped remote desktop (quick session logins, then full logins with growing pauses for at most
// five minutes), the network marks and the channel switch.

#include "desktop_upload_event_handler.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "plugin_manager.h"
#include "plugin_mgr_p.h"
#include "plugin_names.h"
#include "time_source.h"
#include "upload_log_event_manager.h"
#include "vn_host.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr.h"
#include "vn_plugin_mgr_services.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugin_mgr::debugLine;
using vn::plugin_mgr::errorLine;

namespace {

constexpr int kQuickAttempts = 3;
constexpr qint64 kQuickRetryWaitMs = 1000;
constexpr qint64 kSeriesLimitMs = 300000;
constexpr qint64 kMaxPauseMs = 10000;

bool isDesktopFamily(PluginType type) { return type == PluginType::desktop || type == PluginType::desktopWatch; }

// A connector the user closed (or a newer connect replaced) ends its series.
bool stillRegistered(const std::shared_ptr<VNPluginConnector>& connector) {
  return VnPluginConnectorMgr::getConnector(connector->type(), connector->remoteId()) == connector;
}

qint64 pauseBefore(int fullAttempt) {
  if (fullAttempt <= 7) return 1000;
  return std::min<qint64>((fullAttempt - 6) * 1000, kMaxPauseMs);
}

std::shared_ptr<VNPluginDesktopConnector> desktopOf(const QString& remoteId) {
  return VNPluginMgr::share().desktopInterface(PluginType::desktop, remoteId);
}

QString sessionFor(const std::shared_ptr<VNPluginConnector>& connector) {
  if (auto* own = dynamic_cast<VNPluginDesktopConnector*>(connector.get())) return own->getReconnectSession();
  const std::shared_ptr<VNPluginDesktopConnector> desktop = desktopOf(connector->remoteId());
  return desktop ? desktop->getReconnectSession() : QString();
}

}  // namespace

void VNPluginMgr::_pluginConnectorStateModify(const std::shared_ptr<VNPluginConnector>& connector,
                                              PluginState state, const std::optional<PluginError>& error) {
  debugLine(u"_pluginConnectorStateModify type = "_s + toString(connector->type()) + u" state = "_s +
            toString(state) + u", error = "_s + errorLine(error));
  const PluginType type = connector->type();
  if (state == PluginState::success && isDesktopFamily(type)) {
    reconnectFirstError.reset();
    connector->reConnectCount = 0;
    connector->reconnectStartTime = 0;
    connector->setShouldReconnect(true);
  }

  const bool reconnectCase =
      (state == PluginState::disconnect && connector->getShouldReconnect() && isDesktopFamily(type)) ||
      state == PluginState::reConnectLoginFailed;
  if (reconnectCase) {
    if (!reconnectFirstError) reconnectFirstError = error;
    if (!connector->hasReconnected) {
      connector->hasReconnected = true;
      connector->needReconfig = true;
    }
    const std::shared_ptr<VNHost>& host = connector->host();
    ReconnectRequest request{error, connector->serverLine, connector->sysPwd, false, false, connector->sysName};
    if (host && !host->fcStateInfo) {
      if (!connector->isCredit) {
        VnLogger::info(u"_pluginConnectorStateModify reConnect"_s);
        _notifyStateModify(*connector, state, error);
        reConnect(connector, std::move(request));
        return;
      }
      if (connector->creditParams && !connector->creditParams->creditSignature.value_or(QString()).isEmpty()) {
        VnLogger::info(u"[vn_plugin_mgr] [_pluginConnectorStateModify] [credit] reConnect"_s);
        _notifyStateModify(*connector, state, error);
        request.password = connector->creditParams->creditPwd.value_or(QString());
        request.isCredit = true;
        reConnect(connector, std::move(request));
        return;
      }
    } else if (host && !connector->sysPwd.isEmpty()) {
      _notifyStateModify(*connector, state, error);
      request.isFastCode = true;
      reConnect(connector, std::move(request));
      return;
    }
  }

  if (state == PluginState::captureAuthDenied || state == PluginState::captureStopped) {
    connector->setShouldReconnect(false);
    if (vn::plugin_mgr::isTabPlugin(type)) VnPluginMgrServices::instance().markTabClosing();
    if (connector->pluginIndex) {
      UploadLogEventManager& reports = UploadLogEventManager::instance();
      if (const auto report = reports.getEventHandler(connector->firstLogEventId)) {
        vn::plugin_mgr::detachTask(report->onCloseRemote(),
                                   u"[vn_plugin_mgr] [_pluginConnectorStateModify] report failed: "_s);
      }
      reports.removeEventHandler(connector->firstLogEventId);
      PluginManager::instance().stopPlugin(*connector->pluginIndex);
    }
  }
  _notifyStateModify(*connector, state, error);
}

void VNPluginMgr::reConnect(const std::shared_ptr<VNPluginConnector>& connector, ReconnectRequest request) {
  VNPluginConnector& c = *connector;
  if (c.isNetworkDown) {
    c.reconnectSysName = request.sysName;
    c.reconnectPwd = request.password;
    c.reconnectError = request.error;
    c.reconnectIsFastCode = request.isFastCode;
    c.reconnectIsCredit = request.isCredit;
    c.reconnectServerLine = request.serverLine;
    debugLine(u"[network] save reconnect state"_s);
    return;
  }
  if (c.isNetworkReconnectTimeout() || c.isNormalDisconnect()) {
    c.reconnectSysName.reset();
    c.reconnectPwd.reset();
    c.reconnectError.reset();
    c.reconnectServerLine.reset();
    c.reconnectIsFastCode = false;
    c.reconnectIsCredit = false;
    return;
  }
  debugLine(u"[network] do reconnect impl count "_s + QString::number(c.reConnectCount));
  vn::plugin_mgr::detachTask(_reconnectImpl(connector, std::move(request)),
                             u"[vn_plugin_mgr] [reConnect] reconnect failed: "_s);
}

QCoro::Task<> VNPluginMgr::_reconnectImpl(std::shared_ptr<VNPluginConnector> connector, ReconnectRequest request) {
  // The manager may be replaced while an attempt waits; the attempt keeps the one it started on.
  const std::shared_ptr<VNPluginMgr> self = shared_from_this();
  if (!stillRegistered(connector)) {
    debugLine(u"reconnect series ended: the connector was removed"_s);
    co_return;
  }
  if (connector->reConnectCount < kQuickAttempts) {
    ++connector->reConnectCount;
    ReStartOptions options;
    options.isSession = true;
    options.reConnectSession = sessionFor(connector);
    auto attempt = connector->reStart(request.isFastCode, request.serverLine, options);
    const ReconnectResult result = co_await std::move(attempt);
    if (result == ReconnectResult::failed) {
      co_await vn::toolkit::sleepFor(kQuickRetryWaitMs);
      if (!stillRegistered(connector)) co_return;
      connector->setState(PluginState::reConnectLoginFailed);
    } else if (result == ReconnectResult::verifyFailed) {
      _abortReconnect(*connector);
      VnLogger::warning(u"[vn_plugin_mgr] [_reconnectImpl] reconnect verify failed,reconnect aborted"_s);
    }
    co_return;
  }

  const int n = connector->reConnectCount;
  if (n == kQuickAttempts) {
    connector->reconnectStartTime = vn::toolkit::nowMs();
    connector->setState(PluginState::reConnect);
  }
  if (connector->reconnectStartTime != 0 && vn::toolkit::nowMs() - connector->reconnectStartTime > kSeriesLimitMs) {
    _abortReconnect(*connector);
    co_return;
  }
  connector->reConnectCount = n + 1;
  qint64 pause = pauseBefore(n);
  const QString key = connector->remoteId() + u"_"_s + toString(connector->type());
  if (const auto last = connector->lastReconnectTimes.constFind(key); last != connector->lastReconnectTimes.cend()) {
    pause = std::max<qint64>(0, pause - (vn::toolkit::nowMs() - *last));
  }
  if (pause > 0) co_await vn::toolkit::sleepFor(pause);
  if (!stillRegistered(connector)) {
    debugLine(u"reconnect series ended: the connector was removed"_s);
    co_return;
  }
  connector->lastReconnectTimes.insert(key, vn::toolkit::nowMs());
  ReStartOptions options;
  options.isCredit = request.isCredit;
  options.sysName = request.sysName;
  options.sysPwd = request.password;
  auto attempt = connector->reStart(request.isFastCode, request.serverLine, options);
  const ReconnectResult result = co_await std::move(attempt);
  if (result == ReconnectResult::verifyFailed) {
    _abortReconnect(*connector);
    VnLogger::warning(u"[vn_plugin_mgr] [_reconnectImpl] reconnect verify failed,reconnect aborted"_s);
  } else if (result == ReconnectResult::failed) {
    connector->setState(PluginState::reConnectLoginFailed);
  }
}

void VNPluginMgr::_abortReconnect(VNPluginConnector& connector) {
  connector.setShouldReconnect(false);
  connector.error = reconnectFirstError;
  connector.setState(PluginState::disconnect);
}

void VNPluginMgr::networkDown(const QString& remoteId) {
  if (const auto desktop = desktopOf(remoteId)) desktop->setNetworkDown();
}

void VNPluginMgr::networkUp(const QString& remoteId) {
  const auto desktop = desktopOf(remoteId);
  if (!desktop) return;
  desktop->setNetworkUp();
  networkUpReconnect(desktop);
}

void VNPluginMgr::networkUpReconnect(const std::shared_ptr<VNPluginConnector>& connector) {
  if (!connector) return;
  ReconnectRequest request{connector->reconnectError, connector->reconnectServerLine.value_or(connector->serverLine),
                           connector->reconnectPwd.value_or(QString()), connector->reconnectIsCredit,
                           connector->reconnectIsFastCode, connector->reconnectSysName.value_or(QString())};
  reConnect(connector, std::move(request));
}

void VNPluginMgr::forward(bool isFastCode, bool isForward, std::function<void(bool)> callback,
                          const QString& localFastcode, const QString& remoteId) {
  if (remoteId.isEmpty()) return;
  const auto desktop = desktopOf(remoteId);
  if (!desktop) return;
  vn::plugin_mgr::detachTask(
      desktop->forward(isFastCode, isForward, std::move(callback), localFastcode, desktop->getReconnectSession()),
      u"[vn_plugin_mgr] [forward] switch failed: "_s);
}

bool VNPluginMgr::connectorIsReconnect(PluginType type, const QString& remoteId) {
  const auto connector = _getConnector(type, remoteId);
  return connector && connector->hasReconnected;
}

void VNPluginMgr::setConnectorNeedReconfig(PluginType type, const QString& remoteId) {
  if (const auto connector = _getConnector(type, remoteId)) connector->needReconfig = false;
}

bool VNPluginMgr::getConnectorNeedReconfig(PluginType type, const QString& remoteId) {
  const auto connector = _getConnector(type, remoteId);
  return connector && connector->needReconfig;
}
