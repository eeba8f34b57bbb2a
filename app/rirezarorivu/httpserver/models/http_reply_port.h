#pragma once

#include <QtCore/QMutex>

#include <functional>
#include <optional>

#include "http_result.h"

// The one channel back from the main thread to the server thread for one task. The main side
// sends exactly one result; the server side closes the port when the request ends (answered, timed
// out or dropped), after which a late result is dropped. Thread-safe.
class HttpReplyPort final {
 public:
  // `wake` runs under the port's lock when a result arrives, so the server side can resume the
  // waiting connection; it never runs after close().
  explicit HttpReplyPort(std::function<void()> wake) : _wake(std::move(wake)) {}

  // False when the port was already closed or answered.
  bool send(HttpResult result);
  // Closes the port; the result sent before, if any.
  std::optional<HttpResult> close();
  bool isOpen() const;

 private:
  mutable QMutex _mutex;
  std::function<void()> _wake;
  std::optional<HttpResult> _result;
  bool _open = true;
};
