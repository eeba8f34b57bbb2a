#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include "dialog/pexa_alert_dialog.h"

// Locking the app needs an account: while signed out the settings' lock entry offers to sign in
// or to register instead. Modal; a click beside it does not close it.
class SetupLockLoginDialog final {
 public:
  // The outcome the dialog closes with: "login", "register" or none (the close glyph).
  static constexpr const char* kLogin = "login";
  static constexpr const char* kRegister = "register";

  SetupLockLoginDialog() = delete;

  // The card with its texts and buttons; `onChoice` gets kLogin or kRegister.
  static PexaAlertDialog::Options options(QWidget* context, std::function<void(const QString&)> onChoice);
  // Shows the dialog over `context`'s window and, on a choice, publishes the sign-in request for
  // that window; finishes when the dialog closes. While one shows, another does nothing.
  static QCoro::Task<> show(QWidget* context);
  static bool isShowing();
};
