/*
 * Builds the alert's texts and buttons in options() and shows them through the router in show().
 * Both buttons share one pop action, which closes the page that holds the card. The dialog runs in
 * a coroutine of its own, so show() returns to its caller while the alert is still open.
 */
#include "connect_self_alert.h"

#include <QtCore/QPointer>

#include "app_localizations.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

PexaAlertDialog::Options ConnectSelfAlert::options(const AppLocalizations& texts, std::function<void()> pop) {
  PexaAlertDialog::Options options;
  options.isRouterMode = false;
  options.showCloseButton = false;
  options.title = texts.remoteOthers();
  options.content = texts.homeCannotConnectSelfFastcode();
  options.cancelText = texts.cancel();
  // The kit's cancel button without an action of its own closes the dialog.
  options.cancelCallback = pop;
  options.sureText = texts.shellOkBtn();
  options.sureCallback = std::move(pop);
  return options;
}

void ConnectSelfAlert::show(QWidget* context) {
  if (context == nullptr) return;
  RouterDialog::DialogOptions dialog;
  dialog.isRouterMode = false;
  auto builder = [](QWidget* parent) -> QWidget* {
    auto* page = new QWidget(parent);
    QPointer<QWidget> self(page);
    auto* card = new PexaAlertDialog(options(getLocalizations(parent), [self] {
                                       // The page may already be gone when a button fires, so the
                                       // guarded pointer is checked.
                                       if (!self.isNull()) PexaRouter::pop(self);
                                     }),
                                     page);
    card->adjustSize();
    page->resize(card->size());
    return page;
  };
  // The values are passed as parameters because a coroutine keeps its parameters in its own frame,
  // whereas captures would die with this temporary lambda. Nobody awaits the task, so errors are
  // caught and logged inside it.
  [](auto builder, QPointer<QWidget> where, RouterDialog::DialogOptions dialog) -> QCoro::Task<> {
    try {
      auto showing = RouterDialog::showDialog(std::move(builder), where.data(), dialog);
      co_await std::move(showing);
    } catch (const std::exception& error) {
      VnLogger::error(u"[connect_self_alert] [show] "_s + QString::fromUtf8(error.what()));
    }
  }(std::move(builder), QPointer<QWidget>(context), dialog);
}
