#include "network_checker.h"

void NetworkChecker::setStatus(Status status) {
  if (_status == status) return;
  _status = status;
  Q_EMIT changed();
}
