#include "integrat_plugin_auth_guard.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>

#include <chrono>
#include <exception>
#include <utility>

#include "app_localizations.h"
#include "credit_app_auth_manager.h"
#include "express_login_params.h"
#include "integrat_login_dialog.h"
#include "l10n.h"
#include "plugin_connect_detector.h"
#include "plugin_store_manager.h"
#include "qfl_fnc_executor.h"
#include "string_extensions.h"
#include "vn_account_mgr.h"
#include "vn_core_link_base_interface.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

IntegratPluginAuthGuardServices guardServicesWithDefaults(IntegratPluginAuthGuardServices s) {
  if (!s.findHost) s.findHost = [](const QString& id) { return VNHostMgr::share().hostGroupGetHost(id); };
  if (!s.getVisitType) s.getVisitType = &PluginConnectDetector::getVisitType;
  if (!s.canAutoLogin) s.canAutoLogin = &PluginConnectDetector::canAutoLogin;
  if (!s.isSupportLoginType) s.isSupportLoginType = &PluginConnectDetector::isSupportLoginType;
  if (!s.savedSecret) {
    s.savedSecret = [](QString what, QString remoteId) -> QCoro::Task<QString> {
      if (what == u"sysName"_s) co_return co_await PluginStoreManager::getSysName(remoteId);
      if (what == u"sysPassword"_s) co_return co_await PluginStoreManager::getSysPassword(remoteId);
      if (what == u"visitPwd"_s) co_return co_await PluginStoreManager::getSysVisitPwd(remoteId);
      co_return co_await PluginStoreManager::getCreditPwd(remoteId);
    };
  }
  if (!s.clearLoginInfo) s.clearLoginInfo = [](const QString& id) { PluginStoreManager::clearLoginInfo(id); };
  if (!s.setNameAndPwd) {
    s.setNameAndPwd = [](const QString& id, const QString& n, const QString& p) {
      PluginStoreManager::setNameAndPwd(id, n, p);
    };
  }
  if (!s.setVisitPwd) s.setVisitPwd = [](const QString& id, const QString& p) { PluginStoreManager::setVisitPwd(id, p); };
  if (!s.setVisitType) s.setVisitType = [](const QString& id, qint64 t) { PluginStoreManager::setVisitType(id, t); };
  if (!s.clientId) {
    s.clientId = []() -> QCoro::Task<QString> { co_return co_await VNAccountMgr::share()._loadClientIdIfNotExistPCClient(); };
  }
  if (!s.clientSecret) {
    s.clientSecret = []() -> QCoro::Task<QString> { co_return co_await VNAccountMgr::share()._loadSecretIdIfNotExistPCClient(); };
  }
  if (!s.encryptPassword) {
    // The factor is the installation setting shared with the connect request's host password.
    s.encryptPassword = [](const QString& text) {
      return ExtensionEncryptOnString::encrypt(text, true, ExpressLoginParams::passwordFactor());
    };
  }
  if (!s.showDialog) {
    s.showDialog = [](IntegratLoginDialogRequest request) { return IntegratLoginDialog::show(std::move(request)); };
  }
  if (!s.execute) {
    s.execute = [](QString method, QString param, std::optional<QString> remoteId, std::optional<AuthParams> auth,
                   std::optional<QString> tag) {
      return QflFncExecutor::share().execute(std::move(method), std::move(param), std::move(remoteId),
                                             std::move(auth), std::move(tag));
    };
  }
  if (!s.nowMicros) s.nowMicros = [] { return QDateTime::currentMSecsSinceEpoch() * 1000; };
  return s;
}

}  // namespace

IntegratPluginAuthGuardServices& IntegratPluginAuthGuard::services() {
  static IntegratPluginAuthGuardServices instance = guardServicesWithDefaults({});
  return instance;
}

void IntegratPluginAuthGuard::setServices(IntegratPluginAuthGuardServices s) { services() = guardServicesWithDefaults(std::move(s)); }

bool IntegratPluginAuthGuard::isGuarded(const QString& method) {
  static const QSet<QString> guarded{u"qfl.start"_s, u"fnc.start"_s, u"fnc.mapping.create"_s,
                                     u"fnc.mapping.update"_s};
  return guarded.contains(method);
}

std::optional<qint64> IntegratPluginAuthGuard::authErrorCode(const PluginExecuteResult& result) {
  if (const PluginRpcRecord* record = result.record(); record != nullptr && record->errorCode != 0) {
    return record->errorCode;
  }
  return result.errorCode;
}

bool IntegratPluginAuthGuard::isAuthDisplayError(const PluginExecuteResult& result) {
  static const QSet<qint64> codes{134340609, 134340618, 134340641, 150716431, 150724619, 150724620, 150724621};
  const std::optional<qint64> code = authErrorCode(result);
  return code && codes.contains(*code);
}

QString IntegratPluginAuthGuard::errorText(HostLoginType type) {
  return type == HostLoginType::sysAccPwd ? l10n().usernamePasswordErrorTips() : l10n().visitCodeErrorTips();
}

HostLoginType IntegratPluginAuthGuard::_initialLoginType(std::shared_ptr<VNHost> host, qint64 savedKind) {
  if (!host) return HostLoginType::visitPwd;
  if (savedKind == 4) return HostLoginType::creditPwd;
  if (savedKind == 1) return HostLoginType::sysAccPwd;
  return HostLoginType::visitPwd;
}

QCoro::Task<std::optional<AuthParams>> IntegratPluginAuthGuard::_buildStoredAuthParams(std::shared_ptr<VNHost> host,
                                                                                       qint64 savedKind) {
  IntegratPluginAuthGuardServices& s = services();
  if (!host) co_return std::nullopt;
  const std::shared_ptr<const VNHost> constHost = host;
  const bool autoLogin = co_await s.canAutoLogin(constHost);
  if (!autoLogin) co_return std::nullopt;
  const QString clientId = co_await s.clientId();
  const QString remoteId = host->remoteId();
  AuthParams params;
  if (savedKind == 1) {
    const QString name = co_await s.savedSecret(u"sysName"_s, remoteId);
    const QString pwd = co_await s.savedSecret(u"sysPassword"_s, remoteId);
    if (name.isEmpty() && pwd.isEmpty()) co_return std::nullopt;
    params.insert(u"username"_s, name);
    params.insert(u"password"_s, s.encryptPassword(pwd));
  } else if (savedKind == 2) {
    const QString pwd = co_await s.savedSecret(u"visitPwd"_s, remoteId);
    if (pwd.isEmpty()) co_return std::nullopt;
    params.insert(u"password"_s, s.encryptPassword(pwd));
  } else if (savedKind == 4) {
    const QString key = co_await s.savedSecret(u"creditPwd"_s, remoteId);
    if (key.isEmpty()) co_return std::nullopt;
    params.insert(u"credit_control"_s, u"1"_s);
    params.insert(u"credit_key"_s, key);
    if (!clientId.isEmpty()) params.insert(u"clientid"_s, clientId);
  }
  if (params.isEmpty()) co_return std::nullopt;
  co_return params;
}

QCoro::Task<AuthParams> IntegratPluginAuthGuard::_buildManualAuthParams(IntegratLoginResult result, QString remoteId) {
  IntegratPluginAuthGuardServices& s = services();
  const QString clientId = co_await s.clientId();
  const QString clientSecret = co_await s.clientSecret();
  AuthParams params;
  switch (result.loginType) {
    case HostLoginType::sysAccPwd:
      params.insert(u"username"_s, result.username);
      params.insert(u"password"_s, s.encryptPassword(result.password));
      break;
    case HostLoginType::visitPwd:
      params.insert(u"password"_s, s.encryptPassword(result.password));
      break;
    case HostLoginType::creditPwd:
      params.insert(u"credit_control"_s, u"1"_s);
      if (result.creditApply) {
        params.insert(u"credit_apply"_s, u"1"_s);
        if (!clientId.isEmpty() && !clientSecret.isEmpty()) {
          params.insert(u"credit_signature"_s, HashString::pexaMd5(clientId + clientSecret));
        }
      } else {
        QString key;
        if (!remoteId.isEmpty()) key = co_await s.savedSecret(u"creditPwd"_s, remoteId);
        params.insert(u"credit_key"_s, key);
      }
      if (!clientId.isEmpty()) params.insert(u"clientid"_s, clientId);
      break;
    case HostLoginType::unknown:
    case HostLoginType::noPwd:
      break;
  }
  co_return params;
}

QCoro::Task<PersonalCreditControlStatus> IntegratPluginAuthGuard::_initialControlStatus(std::shared_ptr<VNHost> host) {
  IntegratPluginAuthGuardServices& s = services();
  if (!host || !s.isSupportLoginType(*host, HostLoginType::creditPwd)) {
    co_return PersonalCreditControlStatus::personalCreditControlNone;
  }
  const QString key = co_await s.savedSecret(u"creditPwd"_s, host->remoteId());
  co_return key.isEmpty() ? PersonalCreditControlStatus::personalCreditControlBefore
                          : PersonalCreditControlStatus::personalCreditControlStart;
}

QCoro::Task<> IntegratPluginAuthGuard::_saveAuthInfo(std::shared_ptr<VNHost> host, IntegratLoginResult result) {
  if (!host) co_return;
  IntegratPluginAuthGuardServices& s = services();
  try {
    const QString remoteId = host->remoteId();
    if (result.loginType == HostLoginType::sysAccPwd && !result.username.isEmpty() && !result.password.isEmpty()) {
      s.setNameAndPwd(remoteId, result.username, result.password);
      s.setVisitType(remoteId, 1);
    } else if (result.loginType == HostLoginType::visitPwd && !result.password.isEmpty()) {
      s.setVisitPwd(remoteId, result.password);
      s.setVisitType(remoteId, 2);
    } else if (result.loginType == HostLoginType::creditPwd) {
      s.setVisitType(remoteId, 4);
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[integrat_plugin_auth_guard] [_saveAuthInfo] save auth info failed: "_s +
                    QString::fromUtf8(error.what()));
  }
}

QCoro::Task<PluginExecuteResult> IntegratPluginAuthGuard::executeWithAuth(QString method, QString param,
                                                                         std::optional<QString> remoteId) {
  IntegratPluginAuthGuardServices& s = services();
  const std::optional<AuthParams> noAuth;
  const std::optional<QString> noTag;
  if (!remoteId || remoteId->isEmpty() || !isGuarded(method)) {
    co_return co_await s.execute(method, param, remoteId, noAuth, noTag);
  }
  const QString id = *remoteId;
  std::shared_ptr<VNHost> host = s.findHost(id);
  qint64 savedKind = 2;
  const std::shared_ptr<const VNHost> constHost = host;
  if (host) savedKind = co_await s.getVisitType(constHost);
  const std::optional<AuthParams> stored = co_await _buildStoredAuthParams(host, savedKind);
  PersonalCreditControlStatus status = co_await _initialControlStatus(host);
  QString error;
  if (stored) {
    PluginExecuteResult first = co_await s.execute(method, param, remoteId, stored, noTag);
    if (!isAuthDisplayError(first)) co_return first;
    const std::optional<qint64> code = authErrorCode(first);
    if (savedKind == 1 || savedKind == 2) {
      error = errorText(savedKind == 1 ? HostLoginType::sysAccPwd : HostLoginType::visitPwd);
      if (code == kClearLoginCode && host) s.clearLoginInfo(id);
    } else if (savedKind == 4) {
      status = CreditAppAuthManager::getCreditConnectErrorStatus(code.value_or(-1));
    }
  }

  // The attempts of one dialog share the latest cancel tag.
  auto cancelTag = std::make_shared<QString>();
  IntegratLoginDialogRequest request;
  request.host = host;
  request.status = status;
  request.errorText = error;
  request.loginType = _initialLoginType(host, savedKind);
  request.onRequest = [method, param, id, cancelTag](IntegratLoginResult attempt) -> QCoro::Task<PluginExecuteResult> {
    IntegratPluginAuthGuardServices& sv = services();
    *cancelTag = QString::number(sv.nowMicros());
    const QString tag = *cancelTag;
    const AuthParams params = co_await _buildManualAuthParams(attempt, id);
    const std::optional<QString> remote = id;
    const std::optional<AuthParams> auth = params;
    const std::optional<QString> optTag = tag;
    co_return co_await sv.execute(method, param, remote, auth, optTag);
  };
  request.onCancel = [cancelTag] {
    if (!cancelTag->isEmpty()) QflFncExecutor::cancelRequest(*cancelTag);
  };
  request.onSaveAuth = [host](IntegratLoginResult attempt) -> QCoro::Task<> { co_await _saveAuthInfo(host, attempt); };
  const std::optional<PluginExecuteResult> outcome = co_await s.showDialog(request);
  if (outcome) co_return *outcome;
  co_return PluginExecuteResult::failure(true, u"canceled"_s, u"cancel"_s);
}
