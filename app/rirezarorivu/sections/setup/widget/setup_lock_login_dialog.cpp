#include "setup_lock_login_dialog.h"

#include <QtCore/QPointer>

#include <utility>

#include "app_localizations.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "shell_events.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;

PexaAlertDialog::Options SetupLockLoginDialog::options(QWidget* context, std::function<void(const QString&)> onChoice) {
  const AppLocalizations& texts = getLocalizations(context);
  PexaAlertDialog::Options dialog;
  dialog.context = context;
  dialog.title = texts.lockClientLoginTil();
  dialog.content = texts.lockClientLoginTips();
  dialog.sureText = texts.accountLogin();
  dialog.cancelText = texts.freeRegister();
  auto shared = std::make_shared<std::function<void(const QString&)>>(std::move(onChoice));
  dialog.sureCallback = [shared] {
    if (*shared) (*shared)(QString::fromLatin1(kLogin));
  };
  dialog.cancelCallback = [shared] {
    if (*shared) (*shared)(QString::fromLatin1(kRegister));
  };
  return dialog;
}

namespace {

bool& showing() {
  static bool flag = false;
  return flag;
}

}  // namespace

bool SetupLockLoginDialog::isShowing() { return showing(); }

QCoro::Task<> SetupLockLoginDialog::show(QWidget* context) {
  if (showing()) co_return;
  showing() = true;
  const QPointer<QWidget> window(context != nullptr ? context->window() : nullptr);
  vn::kit::KitRouter::DialogOptions route;
  route.barrierDismissible = false;
  route.name = u"/lockClientLogin"_s;
  QCoro::Task<QVariant> dialog = vn::kit::showKitDialog(
      [](QWidget* where) -> QWidget* {
        const QPointer<QWidget> self(where);
        return new PexaAlertDialog(options(where, [self](const QString& choice) {
          if (self) vn::kit::popKitRoute(self, choice);
        }));
      },
      context, route);
  const QVariant choice = co_await std::move(dialog);
  showing() = false;
  const QString answer = choice.toString();
  if (answer == QLatin1String(kLogin)) {
    VNEventBus::publish(LoginRequestEvent(window, LoginMode::login));
  } else if (answer == QLatin1String(kRegister)) {
    VNEventBus::publish(LoginRequestEvent(window, LoginMode::register_));
  }
}
