#include "login_status_helper.h"

#include <QtCore/QCoreApplication>

#include "time_source.h"

LoginStatusHelper::LoginStatusHelper(QObject* parent) : AccountBaseListener(parent) {}

LoginStatusHelper::~LoginStatusHelper() = default;

void LoginStatusHelper::closeCheckLoginStatus() {
  _checkCount = 0;
  if (!_timer) return;
  // Closing from inside a tick must not destroy the timer that is running it.
  vn::toolkit::Timer* running = _timer.release();
  running->cancel();
  QMetaObject::invokeMethod(QCoreApplication::instance(), [running] { delete running; }, Qt::QueuedConnection);
}

void LoginStatusHelper::checkAccountStatus(Callback callback) {
  closeCheckLoginStatus();
  _callback = std::move(callback);
  _timer = vn::toolkit::periodic(kIntervalMs, [this] { onTick(); });
}

void LoginStatusHelper::onTick() {
  if (_callback) _callback(_loginState, _checkCount);
  const int count = _checkCount;
  if (_loginState == LoginState::success || count > kLastCount - 1) {
    closeCheckLoginStatus();
    return;
  }
  _checkCount = count + 1;
}
