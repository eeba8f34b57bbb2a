/*
 * Asks the quit question as a routed dialog page and turns the buttons into an int result. show()
 * opens the page and awaits that result; the dialog holds the box state and the confirming flag,
 * and the footer only passes events back to it. A tick stores the state, tells the caller and
 * queues a new footer, while confirm runs the caller's task, waits briefly and then pops the page.
 */
#include "remote_desktop_quit_dialog.h"

#include <QtCore/QVariant>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <utility>

#include "app_localizations.h"
#include "dialog/pexa_alert_dialog.h"
#include "dialog/pexa_alert_dialog_footer.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

RemoteDesktopQuitNeverAskFooter::RemoteDesktopQuitNeverAskFooter(Options options, QWidget* parent) : QWidget(parent) {
  setObjectName(u"remoteDesktopQuitNeverAskFooter"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PexaAlertDialogFooter::Options footer;
  footer.cancelText = l10n().cancel();
  footer.sureText = l10n().confirm();
  footer.cancelCallback = std::move(options.onCancel);
  footer.sureCallback = std::move(options.onConfirm);
  footer.showDontRemind = true;
  footer.dontRemindText = l10n().neverAskAgain();
  footer.dontRemindValue = options.neverAsk;
  footer.onDontRemindChanged = std::move(options.onNeverAskChanged);
  footer.focusSureOnShow = options.focusConfirmOnShow;
  _footer = new PexaAlertDialogFooter(std::move(footer), this);
  layout->addWidget(_footer);
}

RemoteDesktopQuitDialog::RemoteDesktopQuitDialog(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"remoteDesktopQuitDialog"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PexaAlertDialog::Options card;
  card.context = parent;
  card.title = _options.title;
  card.content = _options.content;
  card.showCloseButton = false;
  _card = new PexaAlertDialog(std::move(card), this);
  layout->addWidget(_card);
  rebuildFooter();
}

void RemoteDesktopQuitDialog::rebuildFooter() {
  // The callbacks hold a guarded pointer, since they may be run after the dialog is gone.
  QPointer<RemoteDesktopQuitDialog> self(this);
  RemoteDesktopQuitNeverAskFooter::Options footer;
  footer.neverAsk = _neverAsk;
  // Read before the pointer is replaced below: it is null on the first build, giving true, while a
  // rebuild still finds the old footer.
  footer.focusConfirmOnShow = _footerWidget.isNull();
  footer.onNeverAskChanged = [self](bool ticked) {
    if (!self) return;
    self->_neverAsk = ticked;
    if (self->_options.onNeverAskChanged) self->_options.onNeverAskChanged(ticked);
    // The box callback runs inside the old footer's click handling: rebuild after it returns.
    QMetaObject::invokeMethod(self, [self] { if (self) self->rebuildFooter(); }, Qt::QueuedConnection);
  };
  footer.onCancel = [self] { if (self) self->cancel(); };
  footer.onConfirm = [self] { if (self) self->confirm(); };
  // Starting from the card's current options keeps title, content and the hidden close button;
  // only the footer changes.
  PexaAlertDialog::Options card = _card->options();
  _footerWidget = new RemoteDesktopQuitNeverAskFooter(std::move(footer));
  card.footWidget = _footerWidget;
  _card->setOptions(std::move(card));
}

void RemoteDesktopQuitDialog::cancel() {
  if (_confirming) return;
  vn::kit::popKitRoute(this, QVariant(kCancelled));
}

void RemoteDesktopQuitDialog::confirm() {
  if (_confirming) return;
  // Set before the task starts and not cleared again, so a second confirm, or a cancel during the
  // wait, does nothing.
  _confirming = true;
  // A QCoro task starts at once and runs on after its handle is dropped here.
  QCoro::Task<> confirming = _confirm();
}

QCoro::Task<> RemoteDesktopQuitDialog::_confirm() {
  QPointer<RemoteDesktopQuitDialog> self(this);
  // This copy lives in the coroutine's frame, so the callable outlasts the dialog if that is
  // deleted during the wait.
  std::function<QCoro::Task<>()> before = _options.onConfirm;
  if (before) {
    QCoro::Task<> running = before();
    co_await std::move(running);
  }
  QCoro::Task<> waiting = vn::toolkit::sleepFor(kCloseDelayMs);
  co_await std::move(waiting);
  // The dialog may have gone during either wait. The box is read only now, so a tick made while
  // waiting still counts: 2 instead of 1.
  if (!self) co_return;
  const int result = self->_neverAsk ? kConfirmedNeverAsk : kConfirmed;
  vn::kit::popKitRoute(self, QVariant(result));
}

QCoro::Task<std::optional<int>> RemoteDesktopQuitDialog::show(QWidget* context, Options options) {
  auto shared = std::make_shared<Options>(std::move(options));
  vn::kit::KitRouter::Builder builder = [shared](QWidget* parent) -> QWidget* {
    // Copies the shared options instead of moving them, so they stay whole for a further call of
    // the builder.
    return new RemoteDesktopQuitDialog(*shared, parent);
  };
  QCoro::Task<QVariant> shown = vn::kit::showKitDialog(std::move(builder), context, {.barrierDismissible = false});
  const QVariant result = co_await std::move(shown);
  // An invalid or non-int result becomes nullopt, which keeps it apart from a cancel, 0.
  if (result.typeId() != QMetaType::Int) co_return std::nullopt;
  co_return result.toInt();
}
