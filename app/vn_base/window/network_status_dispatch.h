#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QString>

// Forwards changes of the connectivity kind to the session windows.
class NetworkStatusDispatch final {
 public:
  NetworkStatusDispatch() = default;
  ~NetworkStatusDispatch();

  // Forgets the last kind ("none") and follows the platform's connectivity events.
  void start();
  void stop();

  QString lastKind() const { return _lastKind; }
  // One connectivity event (the subscription calls it; tests may too).
  void onConnectivity(const QString& kind);

 private:
  QString _lastKind = QStringLiteral("none");
  QMetaObject::Connection _subscription;

  Q_DISABLE_COPY_MOVE(NetworkStatusDispatch)
};
