#include "home_alert.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "global.h"
#include "home_tasks.h"
#include "pexa_navigator.h"
#include "router_dialog.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::home {

QCoro::Task<bool> showHomeAlert(QWidget* context, HomeAlert alert) {
  RouterDialog::ModalDialogOptions options;
  options.title = alert.title;
  options.content = alert.content;
  options.showCloseButton = alert.showCloseButton;
  options.showCancelBtn = alert.cancelText.has_value();
  options.cancelText = alert.cancelText;
  options.sureText = alert.sureText;
  options.isRouterMode = false;
  options.cancelCallback = [](QWidget* dialogContext) {
    if (PexaNavigator* navigator = PexaNavigator::of(dialogContext)) navigator->maybePop();
  };
  options.sureCallback = [](QWidget* dialogContext) {
    if (PexaNavigator* navigator = PexaNavigator::of(dialogContext)) navigator->maybePop(QVariant(true));
  };
  // A panel shown outside every router (a page on its own) shows it on the app's root.
  const QWidget* where = PexaNavigator::of(context) != nullptr ? context : Global::appContextOrNull();
  const QVariant answer = co_await RouterDialog::showModalDialog(where != nullptr ? where : context, std::move(options));
  const bool sure = answer.typeId() == QMetaType::Bool && answer.toBool();
  if (sure && alert.onSure) alert.onSure();
  if (!sure && alert.onCancel) alert.onCancel();
  co_return sure;
}

void openHomeAlert(QWidget* context, HomeAlert alert) {
  runDetached(
      [](QPointer<QWidget> where, HomeAlert values) -> QCoro::Task<> {
        if (where.isNull()) co_return;
        co_await showHomeAlert(where.data(), std::move(values));
      }(QPointer<QWidget>(context), std::move(alert)),
      u"[home_alert] [openHomeAlert] "_s);
}

}  // namespace vn::home
