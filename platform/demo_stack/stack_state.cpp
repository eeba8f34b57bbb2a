/*
 * Finds out whether a stack is running, keeps its state file, and sends the back end single
 * commands. The lock, not the state file, decides whether a stack runs, since a file can outlive
 * its writer while the kernel drops a lock with its process.
 */
#include "stack_state.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "demo_data.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::demo_stack {

FileLock::~FileLock() {
  if (_fd >= 0) ::close(_fd);
}

bool FileLock::take(const QString& path, bool wait) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // An flock conflicts between two opens of a file even within one process, so an object must not
  // take a path it already holds.
  if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    ::close(fd);
    return false;
  }
  // The old lock goes only after the new one is taken, so a failed call leaves it held.
  if (_fd >= 0) ::close(_fd);
  _fd = fd;
  return true;
}

bool FileLock::isHeld(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared lock is refused while an exclusive one is held, and several probes do not hinder each
  // other.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

std::optional<QJsonObject> StackState::running(const DemoStackPaths& paths) {
  // A file an ended supervisor left is stale; the next start replaces it.
  if (!FileLock::isHeld(paths.supervisorLock())) return std::nullopt;
  QFile file(paths.stateFile());
  if (!file.open(QIODevice::ReadOnly)) return QJsonObject{};  // starting: no state yet
  // Unreadable JSON also gives an empty object, which callers take as still starting.
  return QJsonDocument::fromJson(file.readAll()).object();
}

bool StackState::write(const DemoStackPaths& paths, const QJsonObject& state, QString* error) {
  return writePrivateFile(paths.stateFile(), QJsonDocument(state).toJson(), error);
}

// The back end's answer to one control command; none when it does not answer in time.
std::optional<QJsonObject> askBackend(const QString& control, const QJsonObject& command) {
  QLocalSocket socket;
  socket.connectToServer(control);
  if (!socket.waitForConnected(5000)) return std::nullopt;
  socket.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
  if (!socket.waitForBytesWritten(5000)) return std::nullopt;
  QByteArray line;
  // The answer ends with a newline and may arrive in pieces. The five seconds apply to each wait,
  // not to the whole answer.
  while (!line.endsWith('\n')) {
    if (!socket.waitForReadyRead(5000)) return std::nullopt;
    line += socket.readAll();
  }
  const QJsonDocument answer = QJsonDocument::fromJson(line);
  if (!answer.isObject()) return std::nullopt;
  return answer.object();
}

}  // namespace vn::demo_stack
