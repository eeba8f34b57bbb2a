#pragma once

#include <QtCore/QObject>

// Whether the remote host of this window is installing an update, and whether the feature is to
// reconnect once it has. Each flag notifies only when it really changes.
class RemoteUpdateProvider final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  bool isRemoteUpdating() const { return _isRemoteUpdating; }
  void setIsRemoteUpdating(bool value);
  bool reconnect() const { return _reconnect; }
  void setReconnect(bool value);

 Q_SIGNALS:
  void changed();

 private:
  bool _isRemoteUpdating = false;
  bool _reconnect = false;
};
