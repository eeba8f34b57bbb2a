#include "remote_update_provider.h"

void RemoteUpdateProvider::setIsRemoteUpdating(bool value) {
  if (_isRemoteUpdating == value) return;
  _isRemoteUpdating = value;
  Q_EMIT changed();
}

void RemoteUpdateProvider::setReconnect(bool value) {
  if (_reconnect == value) return;
  _reconnect = value;
  Q_EMIT changed();
}
