/*
 * Wraps the standard alert and mirrors its checkbox into _cancelAutoLogin, which the sure button's
 * action passes on.
 */
#include "dialog/exit_app_dialog.h"

#include <QtWidgets/QVBoxLayout>

#include "dialog/pexa_alert_dialog.h"

ExitAppDialog::ExitAppDialog(Options options, QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Held in a local so that the lambda below can keep its own copy; `options` is gone once the
  // constructor returns.
  std::function<void(bool)> onSure = std::move(options.onSure);
  _dialog = new PexaAlertDialog({.title = options.title,
                                 .content = options.content,
                                 .cancelText = options.cancelText,
                                 .sureText = options.sureText,
                                 .cancelCallback = std::move(options.onCancel),
                                 .sureCallback =
                                     [this, onSure] {
                                       // The flag is read at the press, not when the dialog is
                                       // made: ticking and then unticking the box before
                                       // confirming reports false.
                                       if (onSure) onSure(_cancelAutoLogin);
                                     },
                                 .showDontRemind = true,
                                 .dontRemindText = options.cancelAutoLoginText,
                                 .dontRemindValue = false,
                                 .onDontRemindChanged = [this](bool value) { _cancelAutoLogin = value; }},
                                this);
  layout->addWidget(_dialog);
}

ExitAppDialog::~ExitAppDialog() = default;
