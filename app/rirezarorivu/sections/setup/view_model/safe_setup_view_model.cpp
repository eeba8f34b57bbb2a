/*
 * Puts the app lock, password and code checks and a few settings lists on top of one shared table
 * of replaceable functions. The view model methods that need accounts, configuration or routing
 * fetch that table through get() on each call, so a replaced entry takes effect at the next call.
 * Password and code checks pass on what the services answer, while the rule and update-type lists
 * are built from the given texts alone.
 */
#include "safe_setup_view_model.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <utility>

#include "account_utils.h"
#include "app_localizations.h"
#include "config_rpc/security_config_rpc.h"
#include "global.h"
#include "pexa_router.h"
#include "verification_account.h"
#include "vn_config_mgr.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

SafeSetupServices defaults() {
  SafeSetupServices s;
  s.lockEnabled = [] {
    // No configuration object and an unset field both count as lock off.
    const std::shared_ptr<VNRcConfig> config = VNRcConfig::share();
    return config && config->boolField(VNRcConfigKeys::lock).value_or(false);
  };
  s.getLockPwd = [](const QString& account) { return SecurityConfigRpc::getLockPwd(account); };
  s.encryptLockPwd = [](const QString& text) { return SecurityConfigRpc::encryptLockPwd(text); };
  s.verifyLoginPassword = [](QString account, QString password) {
    return VNConfigMgr::share().verifyLoginPassword(std::move(account), std::move(password));
  };
  s.verifyContactSendCode = [](QString checksum, QString method, QString target, QString time) {
    return VNConfigMgr::share().verifyContactSendCode(std::move(checksum), std::move(method), std::move(target),
                                                      std::move(time));
  };
  s.verifyContactCheckCode = [](QString code, QString method, QString target) {
    return VNConfigMgr::share().verifyContactCheckCode(std::move(code), std::move(method), std::move(target));
  };
  // The account is looked up at each call, so a later change of account is seen.
  s.mobile = [] { return VerificationAccount::current().mobile(); };
  s.email = [] { return VerificationAccount::current().email(); };
  s.routerContext = [](QWidget* given) -> QWidget* {
    // The app-wide context wins; the caller's widget is used only when there is none.
    if (QWidget* app = Global::appContextOrNull()) return app;
    return given;
  };
  s.isCurrentPage = [](QWidget* context, const QString& name) { return PexaRouter::isCurrentPage(context, name); };
  s.containsPage = [](QWidget* context, const QString& name) { return PexaRouter::isContainsNamed(context, name); };
  s.hideDialog = [](QWidget* context) { PexaRouter::hideDialog(context); };
  s.pushOnRoot = [](QWidget* context, const QString& name) {
    // Not awaited: the unlock page pops itself and nobody waits for its result.
    QCoro::Task<QVariant> pushing =
        PexaRouter::pushNamed(context, name, {}, false, false, PexaRouter::getRootRouterDelegate(context));
  };
  return s;
}

}  // namespace

// Built on first use and returned by reference, so assigning to a member changes it for all
// callers.
SafeSetupServices& SafeSetupServices::get() {
  static SafeSetupServices services = defaults();
  return services;
}

// Assigns into the same object, so references obtained earlier stay valid and see the defaults
// again.
void SafeSetupServices::reset() { get() = defaults(); }

// Does nothing when the lock is off, when there is no widget to route from, or when the unlock
// page is already in front. That last check keeps repeated calls from stacking unlock pages.
void SafeSetupViewModel::checkAppLockNow(QWidget* context) {
  SafeSetupServices& s = SafeSetupServices::get();
  QWidget* where = s.routerContext(context);
  if (!s.lockEnabled()) return;
  if (where == nullptr) return;
  const QString unlock = QString::fromUtf16(kUnlockRoute);
  if (s.isCurrentPage(where, unlock)) return;
  // An open dialog is closed before the push, so it is not left beneath the unlock page.
  if (s.containsPage(where, QString::fromUtf16(kDialogRoute))) s.hideDialog(where);
  s.pushOnRoot(where, unlock);
}

// Compares encrypted forms; the stored password is never decrypted here. Both empty checks are
// needed: with nothing stored and an encryption that yields nothing, two empty strings would
// otherwise count as a match.
bool SafeSetupViewModel::verifyLockPwd(const QString& input, const QString& accountName) {
  SafeSetupServices& s = SafeSetupServices::get();
  const QString stored = s.getLockPwd(accountName);
  if (stored.isEmpty()) return false;
  const QString typed = s.encryptLockPwd(input);
  if (typed.isEmpty()) return false;
  return stored == typed;
}

QCoro::Task<bool> SafeSetupViewModel::verifyLoginPassword(QString accountName, QString password) {
  bool matched = false;
  // The call itself is inside the try as well as the wait, so a failure at either point becomes
  // false. The caller cannot tell a failed check from a wrong password.
  try {
    QCoro::Task<bool> checking = SafeSetupServices::get().verifyLoginPassword(std::move(accountName), std::move(password));
    matched = co_await std::move(checking);
  } catch (...) {
    matched = false;
  }
  co_return matched;
}

// Phone comes before mail, and each entry carries both the raw and the masked form. One whose
// masked form is empty is left out, so the list may hold two, one or no entries.
QList<UnlockTypeModel> SafeSetupViewModel::unlockTypeList() {
  SafeSetupServices& s = SafeSetupServices::get();
  QList<UnlockTypeModel> list;
  const QString phone = s.mobile();
  const QString maskedPhone = AccountUtils::maskPhoneNumber(phone);
  if (!maskedPhone.isEmpty()) list.append({UnlockType::mobile, phone, maskedPhone});
  const QString mail = s.email();
  const QString maskedMail = AccountUtils::maskEmail(mail);
  if (!maskedMail.isEmpty()) list.append({UnlockType::email, mail, maskedMail});
  return list;
}

// Hands the answer or the VerifyError through unchanged. Unlike verifyLoginPassword it catches
// nothing, so an exception reaches whoever awaits it.
QCoro::Task<std::variant<QCborMap, VerifyError>> SafeSetupViewModel::verifyContactSendCode(QString checksum,
                                                                                           QString method,
                                                                                           QString target,
                                                                                           QString time) {
  QCoro::Task<std::variant<QCborMap, VerifyError>> sending = SafeSetupServices::get().verifyContactSendCode(
      std::move(checksum), std::move(method), std::move(target), std::move(time));
  std::variant<QCborMap, VerifyError> outcome = co_await std::move(sending);
  co_return outcome;
}

QCoro::Task<std::optional<VerifyError>> SafeSetupViewModel::verifyContactCheckCode(QString code, QString method,
                                                                                   QString target) {
  QCoro::Task<std::optional<VerifyError>> checking =
      SafeSetupServices::get().verifyContactCheckCode(std::move(code), std::move(method), std::move(target));
  std::optional<VerifyError> outcome = co_await std::move(checking);
  co_return outcome;
}

// Up to six UTF-16 units stay as they are; longer names keep three at each end. "abcdef" is
// unchanged and "abcdefgh" becomes "abc...fgh".
QString SafeSetupViewModel::shortAccountName(const QString& name) {
  if (name.size() <= 6) return name;
  return name.left(3) + u"..."_s + name.right(3);
}

// The values must stay in step with what the sensitive-process model accepts and reports for its
// dropdown.
QList<ProcessCheckRuleModel> SafeSetupViewModel::processCheckRules(const AppLocalizations& texts) {
  return {{texts.processAlarmDialogRemind(), u"0"_s}, {texts.processAlarmBreakConnect(), u"1"_s}};
}

// The texts are resolved here, so the list has to be built again after a change of language.
QList<VerifycodeUpdateTypeModel> SafeSetupViewModel::getVerifycodeUpdateTypeList(const AppLocalizations& texts) {
  return {{VerifycodeUpdateType::never, texts.never()},
          {VerifycodeUpdateType::everyday, texts.everyday()},
          {VerifycodeUpdateType::afterRemoted, texts.afterRemoted()}};
}
