#include "local_service_status.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "runtime_dir.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QString localServiceEndpoint() {
  const QString folder = vn::toolkit::ensureRuntimeDir();
  return folder.isEmpty() ? QString() : folder + u"/16308"_s;
}

LocalServiceStatus queryLocalService() {
  LocalServiceStatus status;
  QString reason;
  const QString folder = vn::toolkit::ensureRuntimeDir(&reason);
  if (folder.isEmpty()) {
    status.reason = reason.isEmpty() ? u"the runtime folder cannot be used"_s : reason;
    return status;
  }
  const QByteArray path = (folder + u"/16308"_s).toLocal8Bit();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (size_t(path.size()) >= sizeof(address.sun_path)) {
    status.error = ENAMETOOLONG;
    status.reason = u"the runtime folder's path is too long for a socket"_s;
    return status;
  }
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    status.error = errno;
    status.reason = QString::fromLocal8Bit(std::strerror(errno));
    return status;
  }
  int result = 0;
  do {
    result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  } while (result != 0 && errno == EINTR);
  const int error = result == 0 ? 0 : errno;
  ::close(fd);
  if (result == 0) {
    status.state = LocalServiceStatus::State::running;
  } else if (error == ENOENT || error == ENOTDIR) {
    status.state = LocalServiceStatus::State::missing;
    status.error = error;
  } else {
    // ECONNREFUSED for a socket file left behind, EAGAIN for a backlog that is full.
    status.state = LocalServiceStatus::State::stopped;
    status.error = error;
  }
  return status;
}

}  // namespace vn::platform
