#include "account_helper.h"

#include <QtCore/QPointer>

#include "account_helper_services.h"
#include "app_localizations.h"
#include "app_main_window_manager.h"
#include "app_window_manager.h"
#include "credit_remote_info_widget.h"
#include "exception_text.h"
#include "global.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "shell_events.h"
#include "time_source.h"
#include "vn_account.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

bool AccountHelper::isShowExitAccoutDialog = false;
bool AccountHelper::_clearSelected = false;

namespace {

QString boolText(bool value) { return value ? u"true"_s : u"false"_s; }

// The tip above the clear option, the option and its warning.
// The dialog's tips over the box that clears this device's remote-control records.
QWidget* logoutBody(const QString& tip) {
  return new CreditLogoutWidget(tip, [](bool checked) { AccountHelper::_clearSelected = checked; });
}

void sendLogoutToSubWindows() {
  QStringList ids;
  for (const auto& entry : AppMainWindowManager::share().entries()) {
    if (!ids.contains(entry->windowId)) ids << entry->windowId;
  }
  for (const QString& id : ids) AppWindowManager::share().sendMessageToSub(u"logout"_s, id, QCborMap());
}

qint64 nowSeconds() { return vn::toolkit::nowMs() / 1000; }

}  // namespace

void AccountHelper::exitAccount(QWidget* context, bool isSwitch, SureCallback onSure,
                                std::function<void()> cancelCallBack) {
  VnLogger::info(u"[account_helper] [exitAccount] isShowExitAccoutDialog: "_s + boolText(isShowExitAccoutDialog) +
                 u", If the value of \u201CisShowExitAccoutDialog\u201D is true, the exitAccount dialog will not be shown."_s);
  if (isShowExitAccoutDialog) return;
  _clearSelected = false;
  isShowExitAccoutDialog = true;
  const AppLocalizations& texts = l10n();
  QString tip = isSwitch ? texts.switchAccountTips()
                         : (AccountHelperServices::instance().isOverseas() ? texts.exitAccountTipsOverseas()
                                                                           : texts.exitAccountTips());
  RouterDialog::ModalDialogOptions options;
  options.title = isSwitch ? texts.switchAccount() : texts.exitAccount();
  options.bodyWidget = logoutBody(tip);
  options.showCloseButton = false;
  options.barrierDismissible = false;
  options.cancelText = texts.cancel();
  options.sureText = isSwitch ? texts.sureSwitch() : texts.sureExit();
  options.onWillPop = [] {
    VnLogger::info(u"[account_helper] [exitAccount] onWillPop"_s);
    isShowExitAccoutDialog = false;
  };
  options.cancelCallback = [cancelCallBack](QWidget* dialogContext) {
    VnLogger::info(u"[account_helper] [exitAccount] cancelCallback before"_s);
    if (cancelCallBack) cancelCallBack();
    PexaRouter::pop(dialogContext);
    VnLogger::info(u"[account_helper] [exitAccount] cancelCallback after"_s);
    isShowExitAccoutDialog = false;
  };
  const QPointer<QWidget> origin(context);
  options.sureCallback = [isSwitch, onSure, origin](QWidget* dialogContext) {
    VnLogger::info(u"[account_helper] [exitAccount] sureCallback before"_s);
    AccountHelperServices::instance().stopNabbit();
    if (!isSwitch) VNEventBus::publish(ExitAccountEvent(origin.data(), u"manual_exit"_s, _clearSelected));
    PexaRouter::pop(dialogContext);
    sendLogoutToSubWindows();
    VnLogger::info(u"[account_helper] [exitAccount] sureCallback after"_s);
    isShowExitAccoutDialog = false;
    if (onSure) onSure(_clearSelected);
  };
  [](QWidget* where, RouterDialog::ModalDialogOptions values) -> QCoro::Task<> {
    try {
      co_await RouterDialog::showModalDialog(where, std::move(values));
    } catch (...) {
      isShowExitAccoutDialog = false;
      VnLogger::error(u"[account_helper] [exitAccount] RouterDialog.showModalDialog failed. Error: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    }
  }(context, std::move(options));
}

void AccountHelper::appExitAccount(QWidget* context, SureCallback onSure) {
  _clearSelected = false;
  const AppLocalizations& texts = l10n();
  RouterDialog::ModalDialogOptions options;
  options.title = texts.exitAccount();
  options.bodyWidget = logoutBody(AccountHelperServices::instance().isOverseas() ? texts.exitAccountTipsOverseas()
                                                                                 : texts.exitAccountTips());
  options.showCloseButton = false;
  options.barrierDismissible = false;
  options.cancelText = texts.cancel();
  options.sureText = texts.sureExit();
  options.cancelCallback = [](QWidget* dialogContext) { PexaRouter::pop(dialogContext); };
  const QPointer<QWidget> origin(context);
  options.sureCallback = [origin, onSure](QWidget*) {
    if (origin.isNull() || !origin->isVisible()) return;
    const bool clear = _clearSelected;
    VNEventBus::publish(ExitAccountEvent(origin.data(), u"manual_exit"_s, clear));
    PexaRouter::popUtil(origin, [](const PexaBasePage&) { return false; });
    AccountHelperServices& services = AccountHelperServices::instance();
    if (clear) {
      const std::shared_ptr<VNAccount> account = services.currentAccount();
      services.clearAccountControlInfo(account ? account->name() : QString());
    }
    if (onSure) onSure(clear);
  };
  [](QWidget* where, RouterDialog::ModalDialogOptions values) -> QCoro::Task<> {
    try {
      co_await RouterDialog::showModalDialog(where, std::move(values));
    } catch (...) {
      VnLogger::error(u"[account_helper] [appExitAccount] RouterDialog.showModalDialog failed. Error: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    }
  }(context, std::move(options));
}

QHash<QString, bool> AccountHelper::handleAccountListTokenValid(const QList<std::shared_ptr<VNAccount>>& accounts) {
  QHash<QString, bool> valid;
  const qint64 now = nowSeconds();
  for (const std::shared_ptr<VNAccount>& account : accounts) {
    if (!account) continue;
    bool ok = false;
    const qint64 refreshTtl = account->token() ? account->token()->refreshTtl().toLongLong(&ok) : 0;
    const QString key = account->userAccount().value_or(account->storedName());
    valid.insert(key, (ok ? refreshTtl : 0) - 30 >= now);
  }
  return valid;
}

QCoro::Task<> AccountHelper::handleAfterSureSwitchAccount(QWidget* context, std::shared_ptr<VNAccount> account,
                                                          bool clearData, std::function<void()> onSuccess,
                                                          std::function<void()> onSwitchFailed) {
  AccountHelperServices& services = AccountHelperServices::instance();
  const std::shared_ptr<VNAccount> current = services.currentAccount();
  const QString from = current ? current->name() : QString();
  const QString to = account ? account->name() : QString();
  const QString failure = u"[AccountHelper] [handleAfterSureSwitchAccount] Failed to switch from \""_s + from +
                          u"\" to \""_s + to + u"\""_s;
  const QPointer<QWidget> origin(context);
  try {
    if (clearData) {
      auto clearing = services.clearAccountControlInfo(from);
      co_await std::move(clearing);
    }
    auto switching = services.changeAccountReal(account, clearData);
    const bool switched = co_await std::move(switching);
    if (switched && onSuccess) onSuccess();
    if (!origin.isNull() && origin->isVisible()) {
      PexaRouter::pop(origin);
      if (isShowExitAccoutDialog) {
        isShowExitAccoutDialog = false;
        PexaRouter::pop(origin);
      }
      if (!switched) {
        VnLogger::error(failure);
        if (QWidget* root = Global::appContextOrNull()) services.showToast(root, l10n().switchAccountFailTip());
        if (onSwitchFailed) onSwitchFailed();
      }
      VNEventBus::publish(SwitchAccountEvent(origin.data(), switched));
      services.notifyChangeAccountState();
    }
  } catch (...) {
    VnLogger::error(failure + u". Error: "_s + vn::tool::exceptionText(std::current_exception()));
  }
}
