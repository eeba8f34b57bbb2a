#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "fifo_async_mutex.h"

// `hostStoreLock`: serialises every read and write of host files and account host
// configurations of this engine (first come, first served, not re-entrant). Engines are
// processes here, so a hold also takes an advisory lock on a file in the account's "hosts"
// folder, which every process takes the same way; two processes then never interleave their
// reads and writes of one account's files.
class HostStoreLock final {
 public:
  // Both locks until destroyed; the file lock is given back first.
  class Hold {
   public:
    Hold(FifoAsyncMutex::Guard guard, int fd) : _guard(std::move(guard)), _fd(fd) {}
    Hold(Hold&& other) noexcept : _guard(std::move(other._guard)), _fd(other._fd) { other._fd = -1; }
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold();
    // Whether the file lock is held too.
    bool holdsFileLock() const { return _fd >= 0; }

   private:
    void releaseFileLock();

    FifoAsyncMutex::Guard _guard;
    int _fd = -1;
  };

  static HostStoreLock& share();

  // The engine's lock, then the file lock of `lockFile` when one is named. A lock file that
  // cannot be opened leaves the hold to this engine alone (logged).
  QCoro::Task<Hold> acquire(std::optional<QString> lockFile);
  // The lock file of `accountName`'s hosts folder; none for a name that cannot be a folder.
  static std::optional<QString> lockFileOf(const QString& accountName);

  const FifoAsyncMutex& engineLock() const { return _mutex; }

 private:
  HostStoreLock() = default;
  Q_DISABLE_COPY_MOVE(HostStoreLock)

  FifoAsyncMutex _mutex;
};
