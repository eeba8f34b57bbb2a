// The three roads of a connector's start (handshake then core plug-in, session reuse, power
// action) and the opening of saved port-forward rules.

#include <QtCore/QCborArray>
#include <QtCore/QDateTime>

#include <stdexcept>

#include "plugin_mgr_p.h"
#include "plugin_names.h"
#include "port_forward_rule.h"
#include "port_forward_utils.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_plugin_connector.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr_services.h"

using namespace Qt::Literals::StringLiterals;
using vn::plugin_mgr::debugLine;
using vn::plugin_mgr::hostUsesP2PCMD;

namespace {

QString newSid() { return QString::number(vn::toolkit::nowMs() * 1000); }

constexpr qint64 kPowerSuccessDelayMs = 2000;

}  // namespace

QCoro::Task<bool> VNPluginConnector::start(PluginConnectOptions options, std::optional<QString> extendScreenString) {
  error.reset();
  setState(PluginState::hostLoging);
  if (options.isFastCode && sysPwd.isEmpty() && !options.isChangeControlConnect) {
    setState(PluginState::waitingInputVerifyCode);
    VnLogger::info(u"plugin state: wait input password"_s);
  }
  sid = newSid();
  const LoginIdentity identity = co_await loginIdentity(true, true);

  // Features that keep no login values on the connector take them from the call.
  ExpressLoginInputs in;
  in.creditParams = creditJson();
  if (!in.creditParams && options.creditParams) in.creditParams = options.creditParams->toJsonString();
  in.isCreditPwd = isCredit || (options.isCreditPwd && !options.personalCreditParamsJson);
  in.isDesktopWatch = _type == PluginType::desktopWatch;
  in.isFastCode = options.isFastCode;
  in.localFastcode = identity.localFastcode;
  in.macAddr = identity.macAddr;
  in.action = vn::plugin_mgr::wireName(_type);
  in.serverLine = options.serverLine.value_or(serverLine);
  in.sid = sid;
  in.sysName = options.sysName.value_or(sysName);
  in.sysPwd = options.sysPwd.value_or(sysPwd);
  in.version = VnPluginMgrServices::instance().appVersion();
  in.userid = identity.userid;
  in.account = identity.account;
  in.clientId = identity.clientId;
  in.delegate = options.delegate;
  in.extendScreenString = extendScreenString;
  in.isSecondLogin = options.isSecondLogin;
  in.isProjection = _type == PluginType::fastcodeProject;
  in.isChangeControl = options.isChangeControlConnect;
  in.changeControlPwd = options.changeControlPwd.trimmed();
  in.captchaVerifyParam = options.captchaVerifyParam;
  in.sceneId = options.sceneId;

  auto login = VnPluginMgrServices::instance().expressLogin(_host, in);
  std::optional<ExpressError> failure = co_await std::move(login);
  if (failure && options.onExpressLoginFailedRetryLine) {
    const qint64 oldLine = in.serverLine;
    auto ask = options.onExpressLoginFailedRetryLine(*failure, oldLine);
    const std::optional<qint64> newLine = co_await std::move(ask);
    if (newLine) {
      VnLogger::info(u"[plugin_connector] [start] remote not online on serverLine="_s + QString::number(oldLine) +
                     u", retry with serverLine="_s + QString::number(*newLine));
      serverLine = *newLine;
      in.serverLine = *newLine;
      auto retry = VnPluginMgrServices::instance().expressLogin(_host, in);
      failure = co_await std::move(retry);
    }
  }

  firstLogEventId = options.firstLogEventId.value_or(QString());
  if (!failure) {
    setState(PluginState::connecting);
    auto plugin = _connectPlugin(hostUsesP2PCMD(*_host));
    const bool started = co_await std::move(plugin);
    reportLoginResult(std::nullopt);
    co_return started;
  }
  VnLogger::error(u"[remote-addr][network][http] get errcode is "_s + QString::number(failure->errCode()));
  failLogin(*failure);
  reportLoginResult(QString::number(failure->errCode()));
  co_return false;
}

QCoro::Task<bool> VNPluginConnector::startVoice(QString action, QString session, bool isFastCode) {
  error.reset();
  const LoginIdentity identity = co_await loginIdentity(false, false);
  ExpressSessionLoginInputs in;
  in.action = std::move(action);
  in.isFastCode = isFastCode;
  in.localFastcode = identity.localFastcode;
  in.macAddr = identity.macAddr;
  in.feature = vn::plugin_mgr::wireName(_type);
  in.session = session;
  in.serverLine = serverLine;
  in.sid = sid;
  in.userid = identity.userid;
  in.account = identity.account;
  auto login = VnPluginMgrServices::instance().sessionLogin(_host, in);
  const std::optional<ExpressError> failure = co_await std::move(login);
  if (failure && !session.isEmpty()) {
    failLogin(*failure);
    debugLine(u"try connect but express login failed issession = true"_s);
    co_return false;
  }
  auto plugin = _connectPlugin(hostUsesP2PCMD(*_host));
  co_return co_await std::move(plugin);
}

QCoro::Task<bool> VNPluginConnector::startPower(std::optional<QString> captchaVerifyParam,
                                                std::optional<QString> creditJsonText, bool credit,
                                                std::optional<QString> sceneId, QString name, QString password) {
  error.reset();
  setState(PluginState::hostLoging);
  sid = newSid();
  const LoginIdentity identity = co_await loginIdentity(true, false);
  PowerLoginInputs in;
  in.account = identity.account;
  in.captchaVerifyParam = std::move(captchaVerifyParam);
  in.creditParams = std::move(creditJsonText);
  in.isCreditPwd = credit;
  in.localFastcode = identity.localFastcode;
  in.macAddr = identity.macAddr;
  in.action = vn::plugin_mgr::wireName(_type);
  in.sceneId = std::move(sceneId);
  in.sid = sid;
  in.sysName = std::move(name);
  in.sysPwd = std::move(password);
  in.userid = identity.userid;
  auto login = VnPluginMgrServices::instance().powerLogin(_host, in);
  const std::optional<ExpressError> failure = co_await std::move(login);
  if (failure) {
    failLogin(*failure);
    debugLine(u"try connect but cgi login failed"_s);
    co_return false;
  }
  setState(PluginState::connecting);
  // A connector disconnected or replaced within the delay must not read as a finished action.
  const std::weak_ptr<VNPluginConnector> weak = weak_from_this();
  _powerTimer = vn::toolkit::singleShot(kPowerSuccessDelayMs, [weak] {
    const std::shared_ptr<VNPluginConnector> self = weak.lock();
    if (!self || self->state() != PluginState::connecting) return;
    if (VnPluginConnectorMgr::getConnector(self->type(), self->remoteId()) != self) return;
    self->setState(PluginState::success);
  });
  co_return true;
}

QCoro::Task<bool> VNPluginConnector::startPortForward(QString remoteId) {
  VnPluginMgrServices& services = VnPluginMgrServices::instance();
  auto ask = services.sendMessageToMain(u"getPortForwardInfo"_s, {{u"remoteid"_s, remoteId}});
  const QCborValue saved = co_await std::move(ask);
  QList<PortForwardRule> rules;
  try {
    rules = PortForwardRule::parsePortForwardList(saved);
  } catch (const std::exception& error) {
    // The main window writes these rules itself; a broken answer opens nothing.
    VnLogger::error(u"[plugin_connector] [startPortForward] bad rules: "_s + QString::fromUtf8(error.what()));
  }
  PortForwardUtils::filterRules(rules, remoteId);
  auto write = services.sendMessageToMain(u"setPortForwardInfo"_s,
                                          {{u"remoteid"_s, remoteId}, {u"rules"_s, PortForwardRule::toList(rules)}});
  co_await std::move(write);
  co_return true;
}
