// hostStoreLock: first come, first served within the engine, and a file lock between processes.

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <qcoro/qcorotimer.h>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "fifo_async_mutex.h"
#include "host_store_fixture.h"
#include "host_store_lock.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using namespace host_store_test;
using vn::test::awaitTask;

namespace {

QCoro::Task<> holdBriefly(FifoAsyncMutex& mutex, QStringList& order, QString name, int ms,
                          std::function<void()> beforeRelease = {}) {
  const FifoAsyncMutex::Guard guard = co_await mutex.lock();
  order << name + u"+"_s;
  co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
  if (beforeRelease) beforeRelease();
  order << name + u"-"_s;
}

TEST(FifoAsyncMutexTest, HoldersFollowEachOtherInTheOrderTheyAsked) {
  FifoAsyncMutex mutex;
  QStringList order;
  QCoro::Task<> late;
  // One that asks while the lock is being handed on must not overtake the queue.
  QCoro::Task<> first = holdBriefly(mutex, order, u"1"_s, 20, [&] { late = holdBriefly(mutex, order, u"4"_s, 0); });
  QCoro::Task<> second = holdBriefly(mutex, order, u"2"_s, 0);
  QCoro::Task<> third = holdBriefly(mutex, order, u"3"_s, 5);
  EXPECT_EQ(mutex.waiting(), 2);
  ASSERT_TRUE(vn::test::waitUntil([&] { return order.size() == 8; }, 5000));
  EXPECT_EQ(order, (QStringList{u"1+"_s, u"1-"_s, u"2+"_s, u"2-"_s, u"3+"_s, u"3-"_s, u"4+"_s, u"4-"_s}));
  EXPECT_FALSE(mutex.isLocked());
}

TEST(FifoAsyncMutexTest, ItIsNotReEntrant) {
  FifoAsyncMutex mutex;
  bool inner = false;
  const auto nested = [&]() -> QCoro::Task<> {
    const FifoAsyncMutex::Guard outer = co_await mutex.lock();
    const FifoAsyncMutex::Guard again = co_await mutex.lock();
    inner = true;
  };
  QCoro::Task<> running = nested();
  EXPECT_FALSE(vn::test::waitUntil([&] { return inner; }, 100));
  EXPECT_TRUE(mutex.isLocked());
  EXPECT_EQ(mutex.waiting(), 1);
}

class HostStoreFileLockTest : public HostStoreTest {
 protected:
  // Another process's hold, through an open file of its own.
  int takeFromOutside(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    return fd;
  }
};

TEST_F(HostStoreFileLockTest, AHoldTakesTheAccountsFileLockAndGivesItBack) {
  const std::optional<QString> lockFile = HostStoreLock::lockFileOf(u"a"_s);
  ASSERT_TRUE(lockFile.has_value());
  EXPECT_EQ(*lockFile, hostsDir() + u"/.host_store.lock"_s);
  const int outside = takeFromOutside(*lockFile);
  {
    const HostStoreLock::Hold hold = awaitTask(HostStoreLock::share().acquire(lockFile));
    EXPECT_TRUE(hold.holdsFileLock());
    EXPECT_NE(::flock(outside, LOCK_EX | LOCK_NB), 0);
  }
  EXPECT_EQ(::flock(outside, LOCK_EX | LOCK_NB), 0);

  // Held outside: the engine waits off its event loop until the other side lets go.
  QTimer::singleShot(150, [outside] { ::flock(outside, LOCK_UN); });
  QElapsedTimer waited;
  waited.start();
  const HostStoreLock::Hold hold = awaitTask(HostStoreLock::share().acquire(lockFile));
  EXPECT_GE(waited.elapsed(), 100);
  EXPECT_TRUE(hold.holdsFileLock());
  ::close(outside);
}

TEST_F(HostStoreFileLockTest, WithoutALockFileTheHoldIsTheEnginesAlone) {
  const HostStoreLock::Hold hold =
      awaitTask(HostStoreLock::share().acquire(filePath(u"no/such/folder/.host_store.lock"_s)));
  EXPECT_FALSE(hold.holdsFileLock());
  EXPECT_TRUE(log.contains(u"[host_store_lock] [acquire] no lock file"_s));
  EXPECT_TRUE(HostStoreLock::share().engineLock().isLocked());
}

}  // namespace
