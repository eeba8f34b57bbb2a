#include "fifo_async_mutex.h"

#include <QtCore/QTimer>

FifoAsyncMutex::Guard& FifoAsyncMutex::Guard::operator=(Guard&& other) noexcept {
  if (this != &other) {
    unlock();
    _mutex = other._mutex;
    other._mutex = nullptr;
  }
  return *this;
}

void FifoAsyncMutex::Guard::unlock() {
  if (_mutex != nullptr) {
    FifoAsyncMutex* mutex = _mutex;
    _mutex = nullptr;
    mutex->release();
  }
}

bool FifoAsyncMutex::LockAwaiter::await_ready() const noexcept {
  if (_mutex->_locked) return false;
  _mutex->_locked = true;
  return true;
}

void FifoAsyncMutex::LockAwaiter::await_suspend(std::coroutine_handle<> waiter) const {
  _mutex->_waiters.push_back(waiter);
}

void FifoAsyncMutex::release() {
  if (_waiters.empty()) {
    _locked = false;
    return;
  }
  // Still locked: the lock is the next waiter's. It resumes from the event loop, not inside the
  // releasing holder's frame.
  const std::coroutine_handle<> next = _waiters.front();
  _waiters.pop_front();
  QTimer::singleShot(0, [next] { next.resume(); });
}
