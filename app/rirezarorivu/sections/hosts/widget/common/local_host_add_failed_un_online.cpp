/*
 * Wraps a UnifiedAlertDialog in a fixed-size widget and shows it through the router. Both of the
 * alert's callbacks go to finish(), which pops the dialog and then runs the follow-up. The show()
 * without arguments starts the awaited overload on the root context, and that overload logs
 * exceptions instead of passing them on.
 */
#include "local_host_add_failed_un_online.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <exception>

#include "app_localizations.h"
#include "dialog/unified_alert_dialog.h"
#include "global.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

LocalHostAddFailedUnOnline::LocalHostAddFailedUnOnline(Options options, QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  const AppLocalizations& texts = getLocalizations(parent);
  UnifiedAlertDialog::Options alert;
  alert.context = parent;
  alert.title = texts.addToDevicesFailed();
  // Only an unset content falls back to the default reasons; an empty string that was set is used
  // as it is.
  alert.content = options.content.value_or(texts.addToDevicesFailedReason());
  alert.sureText = texts.rejoin();
  alert.width = kWidth;
  alert.sureCallback = [this, then = std::move(options.rejoinCallback)] { finish(then); };
  alert.closeCallback = [this, then = std::move(options.closeCallback)] { finish(then); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _alert = new UnifiedAlertDialog(std::move(alert), this);
  layout->addWidget(_alert);
}

LocalHostAddFailedUnOnline::~LocalHostAddFailedUnOnline() = default;

void LocalHostAddFailedUnOnline::finish(std::function<void()> then) {
  // Closing may delete this dialog, so the follow-up is a copy held on the stack.
  PexaRouter::pop(this);
  if (then) then();
}

void LocalHostAddFailedUnOnline::show() {
  QWidget* context = Global::appContextOrNull();
  if (context == nullptr) {
    VnLogger::error(u"[local_host_add_failed_un_online] [show] no root context"_s);
    return;
  }
  // Not waited for: the caller's flow ends with the notice.
  [](QPointer<QWidget> where) -> QCoro::Task<> {
    // The pointer is a parameter, not a capture, so it lives in the coroutine's frame.
    if (where.isNull()) co_return;
    co_await show(where.data(), {});
  }(QPointer<QWidget>(context));
}

QCoro::Task<> LocalHostAddFailedUnOnline::show(QWidget* context, Options options) {
  auto builder = [options = std::move(options)](QWidget* parent) -> QWidget* {
    // The captured options are const here, so the constructor gets a copy and the builder keeps
    // its own callbacks intact.
    return new LocalHostAddFailedUnOnline(options, parent);
  };
  try {
    RouterDialog::DialogOptions dialog;
    // A click beside the dialog must not close it, since that would bypass finish() and the
    // caller's follow-up.
    dialog.barrierDismissible = false;
    co_await RouterDialog::showDialog(std::move(builder), context, dialog);
  } catch (const std::exception& error) {
    VnLogger::error(u"[local_host_add_failed_un_online] [show] "_s + QString::fromUtf8(error.what()));
  }
}
