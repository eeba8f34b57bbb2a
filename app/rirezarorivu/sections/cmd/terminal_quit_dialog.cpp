#include "terminal_quit_dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "kit/kit_router.h"
#include "l10n.h"

void showTerminalQuitDialog(QWidget* context, const QString& objectName, std::function<void()> onConfirm) {
  QWidget* over = Global::appContextOrNull();
  if (over == nullptr) over = context;
  vn::kit::KitRouter::Builder builder = [objectName, onConfirm](QWidget* parent) -> QWidget* {
    auto* card = new PexaAlertDialog({}, parent);
    card->setObjectName(objectName);
    QPointer<PexaAlertDialog> guard(card);
    PexaAlertDialog::Options options;
    options.title = l10n().rdQuitTitle();
    options.content = l10n().rdQuitContent();
    options.cancelText = l10n().cancel();
    options.sureText = l10n().confirm();
    options.cancelCallback = [guard] {
      if (guard) vn::kit::popKitRoute(guard);
    };
    options.sureCallback = [guard, onConfirm] {
      if (guard) vn::kit::popKitRoute(guard);
      if (onConfirm) onConfirm();
    };
    card->setOptions(std::move(options));
    return card;
  };
  [](vn::kit::KitRouter::Builder made, QPointer<QWidget> where) -> QCoro::Task<> {
    if (!where) co_return;
    QCoro::Task<QVariant> shown = vn::kit::showKitDialog(std::move(made), where, {.barrierDismissible = false});
    co_await std::move(shown);
  }(std::move(builder), QPointer<QWidget>(over));
}
