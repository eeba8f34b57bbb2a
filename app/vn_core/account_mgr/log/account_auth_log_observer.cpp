#include "account_auth_log_observer.h"

#include "account_auth_log.h"
#include "log_mask_utils.h"
#include "vn_account_auth_observer_hub.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

AccountAuthLogObserver::AccountAuthLogObserver(Hooks hooks) : _hooks(std::move(hooks)) {}

void AccountAuthLogObserver::onSaveToLocal(const AccountSaveToLocalEvent& event) {
  AccountAuthLog::logSaveToLocal(event.account, event.token, event.isAutoLogin, event.saveReason,
                                 event.willIncludeAuth);
}

void AccountAuthLogObserver::onLoadFromLocal(const AccountLoadFromLocalEvent& event) {
  AccountAuthLog::logLoadFromLocal(event.account, event.token, event.isAutoLogin,
                                   event.jsonHasAuthKey, event.loadBranch);
}

void AccountAuthLogObserver::onClearAuth(const AccountClearAuthEvent& event) {
  AccountAuthLog::logClearAuth(event.account, event.reason);
}

void AccountAuthLogObserver::onLogout(const AccountLogoutEvent& event) {
  AccountAuthLog::logLogout(event.account, event.clearAuth, event.reason);
}

void AccountAuthLogObserver::onRefreshToken(const AccountRefreshTokenEvent& event) {
  if (event.persistError) {
    AccountAuthLog::logRefreshTokenPersistFailed(event.account,
                                                 LogMaskUtils::formatError(event.persistError));
    return;
  }
  std::optional<QString> error = event.error;
  if (event.stackTrace && event.errorObject) {
    error = LogMaskUtils::formatError(event.errorObject, event.stackTrace);
  }
  AccountAuthLog::logRefreshToken(event.account, event.authAfter, event.authBefore, error,
                                  event.success);
  if (event.success) return;
  if (error != invalidTokenFormatError()) return;
  VnLogger::info(u"[AccountAuthLogObserver] invalid refresh token format, publish TokenRefreshLogout"_s);
  if (_hooks.setLoginStateFailure) _hooks.setLoginStateFailure();
  if (_hooks.publishTokenRefreshLogout) _hooks.publishTokenRefreshLogout();
}

void registerAccountAuthObserver(AccountAuthLogObserver::Hooks hooks) {
  VNAccountAuthObserverHub::clearObservers();
  VNAccountAuthObserverHub::addObserver(std::make_shared<AccountAuthLogObserver>(std::move(hooks)));
}
