#include "account_window_handlers.h"

#include "account_mgr_model.h"
#include "app_localizations.h"
#include "app_main_windows_listener_manager.h"
#include "l10n.h"
#include "login_account_mgr.h"
#include "login_services.h"
#include "login_success_web_message.h"
#include "vn_account.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<LoginSuccessWebMessage> messageOf(const QCborMap& request) {
  const QCborValue data = request.value(u"data"_s);
  if (!data.isMap()) return std::nullopt;
  return LoginSuccessWebMessage::fromJson(data.toJsonValue());
}

std::shared_ptr<VNAccount> accountOf(const LoginSuccessWebMessage& message) {
  std::shared_ptr<VNAccount> account = VNAccount::fromAuth(message.auth, message.loginInfo.account);
  account->setLoginType(message.webLoginType);
  return account;
}

std::function<void()>& onHandled() {
  static std::function<void()> listener;
  return listener;
}

void tellHandled() {
  if (const std::function<void()> listener = onHandled()) listener();
}

}  // namespace

void AccountWindowHandlers::setOnHandled(std::function<void()> listener) { onHandled() = std::move(listener); }

void AccountWindowHandlers::registerMainWindowHandlers() {
  AppMainWindowsListenerManager& table = AppMainWindowsListenerManager::share();
  table.addMethodListener(u"attachAccount"_s, attachAccount, u"setup-attachAccount"_s);
  table.addMethodListener(u"forceLoginAccount"_s, forceLoginAccount, u"setup-forceLoginAccount"_s);
}

QCoro::Task<QCborValue> AccountWindowHandlers::forceLoginAccount(QCborMap request) {
  const std::optional<LoginSuccessWebMessage> message = messageOf(request);
  if (!message) {
    VnLogger::warning(u"[account_window_handlers] [forceLoginAccount] no data"_s);
    co_return QCborValue(false);
  }
  const QCborValue redirect = request.value(u"needRedirect"_s);
  const bool needRedirect = redirect.isBool() ? redirect.toBool() : true;
  std::shared_ptr<VNAccount> account = accountOf(*message);
  auto signing = AccountMgrModel::forceLogin(account, needRedirect);
  const bool ok = co_await std::move(signing);
  VnLogger::info(u"[account_window_handlers] [forceLoginAccount] result: "_s + (ok ? u"true"_s : u"false"_s) +
                 u", needRedirect: "_s + (needRedirect ? u"true"_s : u"false"_s));
  tellHandled();
  co_return QCborValue(ok);
}

QCoro::Task<QCborValue> AccountWindowHandlers::attachAccount(QCborMap request) {
  const std::optional<LoginSuccessWebMessage> message = messageOf(request);
  if (!message) {
    VnLogger::warning(u"[account_window_handlers] [attachAccount] no data"_s);
    co_return QCborValue(false);
  }
  std::shared_ptr<VNAccount> account = accountOf(*message);
  auto loading = AccountMgrModel::loadHistoryAccounts();
  const QList<std::shared_ptr<VNAccount>> saved = co_await std::move(loading);
  for (const auto& existing : saved) {
    if (existing->name() == account->name()) {
      LoginServices::get().showToast(l10n().accountExist());
      break;
    }
  }
  auto adding = ILoginAccountMgr::current().addAccount(account, std::nullopt, std::nullopt);
  const bool ok = co_await std::move(adding);
  VnLogger::info(u"[account_window_handlers] [attachAccount] result: "_s + (ok ? u"true"_s : u"false"_s));
  tellHandled();
  co_return QCborValue(ok);
}
