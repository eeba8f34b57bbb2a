#pragma once

#include <QtCore/QtGlobal>

#include <coroutine>
#include <deque>

// A lock for coroutines of one thread's event loop: `co_await mutex.lock()` resumes once the
// caller holds it, and the held Guard gives it back. Waiters are served in the order they asked;
// the lock passes straight to the next waiter, so nobody can overtake the queue. It is not
// re-entrant: a holder that asks again waits for itself for ever.
class FifoAsyncMutex final {
 public:
  class Guard {
   public:
    explicit Guard(FifoAsyncMutex* mutex) : _mutex(mutex) {}
    Guard(Guard&& other) noexcept : _mutex(other._mutex) { other._mutex = nullptr; }
    Guard& operator=(Guard&& other) noexcept;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { unlock(); }
    // Gives the lock back now; the destructor then does nothing.
    void unlock();

   private:
    FifoAsyncMutex* _mutex = nullptr;
  };

  class LockAwaiter {
   public:
    explicit LockAwaiter(FifoAsyncMutex* mutex) : _mutex(mutex) {}
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> waiter) const;
    Guard await_resume() const noexcept { return Guard(_mutex); }

   private:
    FifoAsyncMutex* _mutex;
  };

  FifoAsyncMutex() = default;
  Q_DISABLE_COPY_MOVE(FifoAsyncMutex)

  LockAwaiter lock() { return LockAwaiter(this); }
  bool isLocked() const { return _locked; }
  // Coroutines queued behind the holder.
  qsizetype waiting() const { return static_cast<qsizetype>(_waiters.size()); }

 private:
  void release();

  bool _locked = false;
  std::deque<std::coroutine_handle<>> _waiters;
};
