#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

// Asks the user whether a page whose certificate was refused may load anyway. "Ignore" turns
// certificate checking off in the remote-control settings and answers true; "Cancel" (or the
// close button) answers false. Without a decision within 30 s the answer is false; the dialog stays
// until closed, and "Ignore" pressed later still turns checking off.
class WebviewCertificatePrompt final {
 public:
  static constexpr qint64 kDecisionTimeoutMs = 30000;

  struct Services {
    // Where the dialog opens; none: the engine's root page.
    std::function<QWidget*()> context;
    // VNRcConfigRpc::setCertiVerification.
    std::function<bool(bool on)> setCertiVerification;
  };

  WebviewCertificatePrompt() = delete;

  static QCoro::Task<bool> ask(QString url);

  static Services& services();
  static void resetServicesForTest();
};
