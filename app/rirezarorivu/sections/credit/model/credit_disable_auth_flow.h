#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

// The question before password-free access is switched off. The answer is given once: true for
// the confirm button, false for "Cancel" or any other end of the dialog.
class CreditTipsDialog final {
 public:
  CreditTipsDialog() = delete;
  static QCoro::Task<bool> show(QWidget* context);
};

// Asks, then switches password-free access off in the local service's configuration.
class CreditDisableAuthFlow final {
 public:
  CreditDisableAuthFlow() = delete;

  // True when password-free access was switched off.
  static QCoro::Task<bool> confirmAndDisable(QWidget* context);

  // Tests replace the question; empty: CreditTipsDialog.
  static void setAskForTesting(std::function<QCoro::Task<bool>(QWidget* context)> ask);
};
