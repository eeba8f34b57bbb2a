// A connector's state: the channel-switch filter, the core's connection events, one reconnect
// attempt, the network marks and the switch between the normal and the forward channel.

#include "connector_wrapper.h"
#include "plugin_manager.h"
#include "plugin_mgr_p.h"
#include "plugin_names.h"
#include "time_source.h"
#include "vn_core_link_runtime.h"
#include "vn_host.h"
#include "vn_plugin_connector.h"
#include "vn_plugin_mgr_services.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugin_mgr::coreWindowId;
using vn::plugin_mgr::debugLine;
using vn::plugin_mgr::errorLine;
using vn::plugin_mgr::hostUsesP2PCMD;

namespace {

constexpr int kEventConnected = 3;
constexpr int kEventAttemptFailed = 4;
constexpr int kEventAttemptEnded = 14;
constexpr qint64 kNormalEndCode = 49152;
constexpr qint64 kVerifyFailedCode = 134340609;
constexpr qint64 kNetworkReconnectMinutes = 10;
constexpr int kReconnectLoginTimeoutSeconds = 3;
constexpr auto kNetworkDownProperty = "pexa.vn-net-p2p.network.down";

std::optional<RemoteAddrSvrInfo> serverRecord(const VNHost& host) {
  return host.remoteAddrInfo ? host.remoteAddrInfo->server : std::optional<RemoteAddrSvrInfo>();
}

}  // namespace

void VNPluginConnector::setState(PluginState state) {
  if (isSwitchingChannel) {
    if (state != PluginState::disconnect) {
      debugLine(u"isSwitchingChannel: true, state: "_s + ::toString(state));
      if (state == PluginState::success) {
        debugLine(u"switch channel success, reset isSwitchingChannel and needFilter"_s);
        isSwitchingChannel = false;
        needFilter = false;
      }
      return;
    }
    if (needFilter) {
      debugLine(u"filter disconnect event when switching channel, reset needFilter"_s);
      needFilter = false;
      return;
    }
    debugLine(u"switch channel disconnect, reset isSwitchingChannel need reconnect"_s);
    isSwitchingChannel = false;
    needFilter = false;
  }
  if (state == _state) return;
  _state = state;
  debugLine(u"connector state modify = "_s + ::toString(state) + u", error = "_s + errorLine(error));
  if (const std::shared_ptr<IConnectorStateListener> listener = stateListener.lock()) {
    listener->_pluginConnectorStateModify(shared_from_this(), state, error);
  }
}

void VNPluginConnector::onEvent(int state, int errorCode) {
  debugLine(u"-----recv onEvent("_s + (pluginIndex ? QString::number(*pluginIndex) : u"null"_s) + u", "_s +
            (_pluginId() ? QString::number(*_pluginId()) : u"null"_s) + u") state = "_s + QString::number(state) +
            u", error = "_s + QString::number(errorCode));
  if (state == kEventConnected) {
    switch (_type) {
      case PluginType::camera:
        setState(PluginState::waitCameraInfo);
        break;
      case PluginType::desktop:
      case PluginType::desktopWatch:
      case PluginType::extendScreen:
        setState(PluginState::waitFirstFrame);
        break;
      default:
        setState(PluginState::success);
    }
    return;
  }
  if (state != kEventAttemptFailed && state != kEventAttemptEnded) return;
  // A list without any HTTPS address counts 0 attempts: its first failure ends the connection.
  if (pendingAddressCount > 0 && --pendingAddressCount != 0) return;
  if (_state != PluginState::captureAuthDenied && _state != PluginState::captureStopped) {
    if (!error || error->type() != PluginErrorType::pluginDisConnectFail) {
      error = PluginError(PluginErrorType::pluginConnectFail, errorCode);
    }
  }
  setState(PluginState::disconnect);
}

bool VNPluginConnector::isNormalDisconnect() const { return error && error->errCode() == kNormalEndCode; }

bool VNPluginConnector::isNetworkReconnectTimeout() const {
  if (!networkDownTime) return false;
  const qint64 elapsedMs = vn::toolkit::nowMs() - networkDownTime->toMSecsSinceEpoch();
  return elapsedMs * 1000 / 60'000'000 > kNetworkReconnectMinutes;
}

void VNPluginConnector::setNetworkDown() {
  isNetworkDown = true;
  if (_wrapper) _wrapper->setProerty(kNetworkDownProperty, nullptr);
  networkDownTime = QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs());
}

void VNPluginConnector::setNetworkUp() { isNetworkDown = false; }

QCoro::Task<ReconnectResult> VNPluginConnector::reStart(bool isFastCode, qint64 line, ReStartOptions options) {
  debugLine(u"try reconnect issession = "_s + (options.isSession ? u"true"_s : u"false"_s));
  error.reset();
  // Kept alive across the logins: the registry may drop this connector meanwhile.
  const std::shared_ptr<VNPluginConnector> self = shared_from_this();
  VnPluginMgrServices& services = VnPluginMgrServices::instance();
  const QString localFastcode = services.localFastcode();
  setState(PluginState::reConnecting);
  const LoginIdentity identity = co_await loginIdentity(false, false);

  std::optional<ExpressError> failure;
  if (options.isSession) {
    ExpressSessionLoginInputs in;
    in.action = u"reconnect_desktop"_s;
    in.isFastCode = isFastCode;
    in.localFastcode = localFastcode;
    in.macAddr = identity.macAddr;
    in.feature = vn::plugin_mgr::wireName(_type);
    in.session = options.reConnectSession;
    in.serverLine = line;
    in.sid = sid;
    in.userid = identity.userid;
    in.creditParams = creditJson();
    in.timeout = kReconnectLoginTimeoutSeconds;
    auto login = services.sessionLogin(_host, in);
    failure = co_await std::move(login);
  } else {
    ExpressLoginInputs in;
    in.creditParams = creditJson();
    in.isCreditPwd = options.isCredit;
    in.isDesktopWatch = _type == PluginType::desktopWatch;
    in.isFastCode = isFastCode;
    in.localFastcode = localFastcode;
    in.macAddr = identity.macAddr;
    in.action = vn::plugin_mgr::wireName(_type);
    in.serverLine = line;
    in.sid = sid;
    in.sysName = options.sysName.value_or(sysName);
    in.sysPwd = options.sysPwd.value_or(sysPwd);
    in.version = services.appVersion();
    auto login = services.expressLogin(_host, in);
    failure = co_await std::move(login);
  }
  if (!failure) co_return _reConnectPlugin(hostUsesP2PCMD(*_host)) ? ReconnectResult::success : ReconnectResult::failed;

  const PluginErrorType kind = failure->type == ExpressErrorType::expressFail ? PluginErrorType::expressLoginFail
                                                                             : PluginErrorType::remoteAddrFail;
  error = PluginError(kind, std::nullopt, *failure);
  debugLine(u"try reconnect but express login failed issession = "_s + (options.isSession ? u"true"_s : u"false"_s));
  co_return failure->errCode() == kVerifyFailedCode ? ReconnectResult::verifyFailed : ReconnectResult::failed;
}

bool VNPluginConnector::_reConnectPlugin(bool usingP2PCMD) {
  if (!pluginIndex) return false;
  const std::optional<std::pair<QString, int>> addresses =
      getAddUrl(*_host, false, vn::plugin_mgr::addressPluginName(_type), usingP2PCMD);
  if (!addresses) return false;
  pendingAddressCount = addresses->second;
  const QString session = ExtensionExpressOnVNHost::expressSession(*_host);
  const QString aesKey = ExtensionExpressOnVNHost::aeskey(*_host);
  const std::optional<RemoteAddrSvrInfo> server = serverRecord(*_host);
  debugLine(u"restart plugin url2 = "_s + addresses->first);
  PluginManager& manager = PluginManager::instance();
  manager.setConnector(_wrapper);
  manager.reStartPlugin(*pluginIndex, addresses->first, session, coreWindowId(), aesKey, getP2pServerInfo(server),
                        getP2pServerInfo(server, true));
  debugLine(u"plugin("_s + QString::number(*pluginIndex) + u") will restart"_s);
  return true;
}

QCoro::Task<> VNPluginConnector::forward(bool isFastCode, bool isForward, std::function<void(bool)> callback,
                                         QString localFastcode, QString session) {
  const std::shared_ptr<VNPluginConnector> self = shared_from_this();
  try {
    const LoginIdentity identity = co_await loginIdentity(true, false);
    ExpressSessionLoginInputs in;
    in.account = identity.account;
    in.action = _host->expressPlatform() == SystemType::kvm ? u"reconnect_desktop"_s : u"switch_vip_channel"_s;
    in.isFastCode = isFastCode;
    in.localFastcode = localFastcode;
    in.macAddr = identity.macAddr;
    in.feature = vn::plugin_mgr::wireName(_type);
    in.session = session;
    in.userid = identity.userid;
    auto refresh = VnPluginMgrServices::instance().refreshSession(_host, in, isForward);
    const std::optional<ExpressError> failure = co_await std::move(refresh);
    if (failure) {
      debugLine(u"express login result: "_s + failure->errMsg() + u", code: "_s + QString::number(failure->errCode()));
      callback(false);
      co_return;
    }
    if (!pluginIndex) throw std::runtime_error("the plug-in was never started");
    const std::optional<std::pair<QString, int>> addresses =
        getAddUrl(*_host, isForward, vn::plugin_mgr::addressPluginName(_type));
    // A refreshed host without addresses leaves the running channel alone.
    if (!addresses) {
      debugLine(u"forward: the refreshed host has no address"_s);
      callback(false);
      co_return;
    }
    isSwitchingChannel = true;
    needFilter = true;
    PluginManager& manager = PluginManager::instance();
    manager.setConnector(_wrapper);
    manager.stopPlugin(*pluginIndex);
    pendingAddressCount = addresses->second;
    const std::optional<RemoteAddrSvrInfo> server = serverRecord(*_host);
    debugLine(u"restart plugin url1 = "_s + addresses->first);
    manager.reStartPlugin(*pluginIndex, addresses->first, ExtensionExpressOnVNHost::expressSession(*_host),
                          coreWindowId(), ExtensionExpressOnVNHost::aeskey(*_host), std::nullopt,
                          getP2pServerInfo(server, true));
    debugLine(u"plugin("_s + QString::number(*pluginIndex) + u") will start"_s);
    callback(true);
  } catch (...) {
    isSwitchingChannel = false;
    needFilter = false;
    VnLogger::error(u"forward failed; isForward:"_s + (isForward ? u"true"_s : u"false"_s) + u", e is :"_s +
                    vn::plugin_mgr::errorText(std::current_exception()));
    callback(false);
  }
}
