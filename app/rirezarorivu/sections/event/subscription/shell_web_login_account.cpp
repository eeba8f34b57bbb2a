/*
 * Joins the web sign-in to the app: the token and name go to the installed sign-in function, and
 * the outcome is announced on VNEventBus.
 */
#include "shell_web_login_account.h"

#include "global.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<bool> ShellWebLoginAccount::nativeLogin(AuthToken token, QString accountName) {
  // With no function installed the sign-in counts as failed instead of throwing.
  if (!_nativeLogin) {
    VnLogger::warning(u"[shell_web_login_account] [nativeLogin] no account manager to sign in with"_s);
    co_return false;
  }
  auto signingIn = _nativeLogin(std::move(token), std::move(accountName));
  co_return co_await std::move(signingIn);
}

void ShellWebLoginAccount::publishLoginAccountEvent(bool result, bool needRedirect) {
  VNEventBus::publish(LoginAccountEvent(Global::appContextOrNull(), result, needRedirect));
}
