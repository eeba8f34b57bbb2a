#pragma once

#include <QtCore/QMetaObject>

#include <qcoro/qcorotask.h>

// The wallpaper listener's sister for power-state changes. No power-state change is reported
// to the service yet, so its start subscribes to nothing; it keeps the same life cycle so that
// its owner treats both alike.
class PowerStateListener final {
 public:
  PowerStateListener() = default;
  ~PowerStateListener();

  void start() {}
  QCoro::Task<> dispose();
  bool isDisposed() const { return _disposed; }

 private:
  QMetaObject::Connection _subscription;
  bool _disposed = false;

  Q_DISABLE_COPY_MOVE(PowerStateListener)
};
