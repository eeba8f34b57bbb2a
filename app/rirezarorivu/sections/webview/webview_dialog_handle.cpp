/*
 * Shows the alert, prompt and confirm requests of a web page as one app dialog, and recognises the
 * local page request without acting on it. handleAlertDialog reads the page's text, picks the
 * widget to show on, and passes a card builder to the router in a coroutine of its own, so the
 * caller never waits for the dialog. handlePromptDialog is the same path with the cancel button
 * on.
 */
#include "webview_dialog_handle.h"

#include <QtCore/QJsonValue>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "global.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace WebviewDialogHandle {

void handleAlertDialog(const QJsonObject& message, QWidget* context, bool showCancel) {
  const QJsonValue data = message.value(u"data"_s);
  // A missing or non-string "data" gives an empty text, and the dialog is still shown.
  const QString text = data.isString() ? data.toString() : QString();
  QWidget* where = context != nullptr ? context : Global::appContextOrNull();
  if (where == nullptr) return;
  const AppLocalizations& texts = l10n();
  const QString title = texts.app_name();
  const QString sure = texts.confirm();
  const QString cancel = texts.cancel();
  // Everything is captured by value, so the builder does not depend on this function's locals,
  // which are gone once the dialog coroutine has suspended and the function has returned.
  vn::kit::KitRouter::Builder builder = [=](QWidget* parent) -> QWidget* {
    auto* card = new PexaAlertDialog({}, parent);
    // The close callback can outlive the card; the guarded pointer turns null when the card is
    // destroyed, and a late close then does nothing.
    QPointer<PexaAlertDialog> guard(card);
    const auto close = [guard] {
      if (guard) vn::kit::popKitRoute(guard);
    };
    PexaAlertDialog::Options options;
    options.title = title;
    options.content = text;
    options.showCloseButton = true;
    options.closeCallback = close;
    options.sureText = sure;
    options.sureCallback = close;
    options.showCancelBtn = showCancel;
    if (showCancel) options.cancelText = cancel;
    options.cancelCallback = close;
    card->setOptions(std::move(options));
    card->setObjectName(u"webChannelEventDialog"_s);
    return card;
  };
  // The lambda captures nothing and takes its data as parameters: those are copied into the
  // coroutine frame, while captures would die with the temporary lambda at the first suspension.
  [](vn::kit::KitRouter::Builder build, QPointer<QWidget> at) -> QCoro::Task<> {
    try {
      if (at) co_await vn::kit::showKitDialog(std::move(build), at.data());
    } catch (const std::exception& error) {
      VnLogger::error(u"[webview_dialog_handle] [handleAlertDialog] could not show the dialog"_s, error);
    }
  }(std::move(builder), QPointer<QWidget>(where));
}

void handlePromptDialog(const QJsonObject& message, QWidget* context) { handleAlertDialog(message, context, true); }

}  // namespace WebviewDialogHandle

namespace JumpLocalPageHandler {

bool handles(const QString& event) { return event == u"jumpLocalPage"_s; }

QCoro::Task<> handle(QJsonObject message, QWidget*) {
  // No local page is opened from a web page; the line shows the request arrived.
  VnLogger::debug(u"[jump_local_page_handler] [handle] nothing to open for page: "_s +
                  message.value(u"data"_s).toObject().value(u"page"_s).toString());
  co_return;
}

}  // namespace JumpLocalPageHandler
