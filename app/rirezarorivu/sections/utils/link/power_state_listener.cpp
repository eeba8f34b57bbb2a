#include "power_state_listener.h"

#include <QtCore/QObject>

PowerStateListener::~PowerStateListener() { QObject::disconnect(_subscription); }

QCoro::Task<> PowerStateListener::dispose() {
  _disposed = true;
  if (_subscription) QObject::disconnect(_subscription);
  _subscription = {};
  co_return;
}
