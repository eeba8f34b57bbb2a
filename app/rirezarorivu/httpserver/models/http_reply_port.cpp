#include "http_reply_port.h"

#include <QtCore/QMutexLocker>

bool HttpReplyPort::send(HttpResult result) {
  QMutexLocker lock(&_mutex);
  if (!_open || _result) return false;
  _result = std::move(result);
  if (_wake) _wake();
  return true;
}

std::optional<HttpResult> HttpReplyPort::close() {
  QMutexLocker lock(&_mutex);
  _open = false;
  _wake = nullptr;
  return _result;
}

bool HttpReplyPort::isOpen() const {
  QMutexLocker lock(&_mutex);
  return _open;
}
