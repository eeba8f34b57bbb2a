#pragma once

// A request of the framed link waiting for its reply; shared by the session's two sources.

#include "blufi_session.h"

#include <QtCore/QCoreApplication>

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

struct _BlufiSession::Pending {
  std::optional<BlufiCustomReply> reply;
  std::exception_ptr error;
  std::coroutine_handle<> waiter;
  bool done = false;

  // Resumed from the loop, so a reply or a close never runs the caller's code inside the
  // session's own frame handling.
  void finish() {
    if (done) {
      return;
    }
    done = true;
    if (waiter) {
      auto handle = std::exchange(waiter, {});
      QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
  }
};
