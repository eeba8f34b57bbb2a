#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include <qcoro/qcorotask.h>

#include <functional>

// The main window's answers to the add-account sub-window: a sign-in made there
// ("forceLoginAccount") and an account added there ("attachAccount"). Each answers whether it
// succeeded; a request without "data" answers false.
class AccountWindowHandlers final {
 public:
  AccountWindowHandlers() = delete;

  static void registerMainWindowHandlers();

  static QCoro::Task<QCborValue> forceLoginAccount(QCborMap request);
  static QCoro::Task<QCborValue> attachAccount(QCborMap request);

  // Told after either message was handled (an open switch dialog reloads its list); one
  // listener, the newest one set. Empty removes it.
  static void setOnHandled(std::function<void()> listener);
};
