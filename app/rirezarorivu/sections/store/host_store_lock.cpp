#include "host_store_lock.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <qcoro/qcorofuture.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pexa_path_define.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

HostStoreLock::Hold::~Hold() { releaseFileLock(); }

HostStoreLock::Hold& HostStoreLock::Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    releaseFileLock();
    _guard = std::move(other._guard);
    _fd = other._fd;
    other._fd = -1;
  }
  return *this;
}

void HostStoreLock::Hold::releaseFileLock() {
  if (_fd >= 0) {
    ::flock(_fd, LOCK_UN);
    ::close(_fd);
    _fd = -1;
  }
}

HostStoreLock& HostStoreLock::share() {
  static HostStoreLock lock;
  return lock;
}

std::optional<QString> HostStoreLock::lockFileOf(const QString& accountName) {
  const std::optional<QString> hosts = PPathDefine::getAllHostsDir(accountName);
  if (!hosts) return std::nullopt;
  return QDir(*hosts).filePath(u".host_store.lock"_s);
}

QCoro::Task<HostStoreLock::Hold> HostStoreLock::acquire(std::optional<QString> lockFile) {
  FifoAsyncMutex::Guard guard = co_await _mutex.lock();
  int fd = -1;
  if (lockFile) {
    fd = ::open(QFile::encodeName(*lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      VnLogger::warning(u"[host_store_lock] [acquire] no lock file, this engine alone holds the lock: "_s +
                        QString::fromLocal8Bit(std::strerror(errno)));
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // Another process holds it: wait on a pool thread, never on the event loop's.
      const QFuture<void> waiting = QtConcurrent::run([fd] {
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
      });
      co_await waiting;
    }
  }
  co_return Hold(std::move(guard), fd);
}
