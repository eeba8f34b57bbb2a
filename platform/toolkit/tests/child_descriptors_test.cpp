#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>

#include "child_descriptors.h"

namespace {

// The descriptors a started program has open, as it lists them itself; the listing's own ones (the
// folder it reads and the one it started in) are left out.
std::set<int> descriptorsOf(QProcess& child) {
  child.setWorkingDirectory(QStringLiteral("/"));
  child.start(QStringLiteral("/usr/bin/find"),
              {QStringLiteral("/proc/self/fd"), QStringLiteral("-mindepth"), QStringLiteral("1"),
               QStringLiteral("-printf"), QStringLiteral("%f %l\\n")});
  EXPECT_TRUE(child.waitForFinished(20000)) << child.errorString().toStdString();
  std::set<int> open;
  for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() < 2 || parts[1].startsWith("/proc/") || parts[1] == "/") continue;
    open.insert(parts[0].toInt());
  }
  return open;
}

// What the app holds when it starts a program: descriptors nobody marked close-on-exec.
class HeldDescriptors {
 public:
  HeldDescriptors() {
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, socket);
    memory = ::memfd_create("vn-held", 0);
    ::pipe(handed);
  }
  ~HeldDescriptors() {
    for (const int fd : {socket[0], socket[1], memory, handed[0], handed[1]}) ::close(fd);
  }
  HeldDescriptors(const HeldDescriptors&) = delete;
  HeldDescriptors& operator=(const HeldDescriptors&) = delete;
  int socket[2] = {-1, -1};
  int memory = -1;
  int handed[2] = {-1, -1};
};

}  // namespace

TEST(ChildDescriptors, AStartedProgramHasOnlyItsStandardAndNamedDescriptors) {
  const HeldDescriptors held;
  ASSERT_GE(held.memory, 0);
  ASSERT_GE(held.socket[0], 0);
  // Without the modifier the program inherits them: the listing sees what it is meant to catch.
  QProcess plain;
  const std::set<int> inherited = descriptorsOf(plain);
  EXPECT_TRUE(inherited.count(held.socket[0]) == 1 && inherited.count(held.memory) == 1);

  int also[2];
  ASSERT_EQ(::pipe2(also, O_CLOEXEC), 0);
  QProcess child;
  vn::keepOnlyNamedDescriptors(child, {held.handed[1]}, [fd = also[1]] {
    [[maybe_unused]] const ssize_t n = ::write(fd, "m", 1);
  });
  EXPECT_EQ(descriptorsOf(child), (std::set<int>{0, 1, 2, held.handed[1]}));
  char mark = 0;
  EXPECT_EQ(::read(also[0], &mark, 1), 1);
  EXPECT_EQ(mark, 'm') << "what the start needs besides ran in the child";
  ::close(also[0]);
  ::close(also[1]);
  // The parent's own descriptors are untouched.
  EXPECT_EQ(::fcntl(held.socket[0], F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(::fcntl(held.handed[1], F_GETFD) & FD_CLOEXEC, 0);
}

TEST(ChildDescriptors, AProgramThatCannotStartIsStillReportedSo) {
  QProcess child;
  vn::keepOnlyNamedDescriptors(child);
  child.start(QStringLiteral("/nonexistent/vn-no-such-program"), {});
  EXPECT_FALSE(child.waitForStarted(10000));
  EXPECT_EQ(child.error(), QProcess::FailedToStart);
}
