/*
 * Creates folders and files with owner-only modes and checks the outcome on what is really there.
 * Modes are given at creation, so nothing exists with wider ones first, and files that already
 * exist are narrowed through their descriptor.
 */
#include "private_file_modes.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace private_file_modes {

namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

QString errnoText(const QString& path) {
  return path + u": "_s + QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

bool makeFolder(const QString& folder) {
  // Without a trailing slash or "..", each path() below goes up exactly one level. With only /a
  // present, /a/b/c makes the list /a/b, /a/b/c, parents first as mkdir needs.
  const QString cleaned = QDir::cleanPath(QDir(folder).absolutePath());
  QStringList missing;
  QString at = cleaned;
  while (!QFileInfo(at).isDir()) {
    missing.prepend(at);
    const QString parent = QFileInfo(at).path();
    // The root is its own parent; without this stop the loop would never end there.
    if (parent == at) {
      break;
    }
    at = parent;
  }
  for (const QString& path : missing) {
    const QByteArray native = QFile::encodeName(path);
    // Someone else may create the folder between the check and here, so EEXIST passes; if a plain
    // file holds the name, the final isDir gives false.
    if (::mkdir(native.constData(), kFolderMode) != 0 && errno != EEXIST) {
      return false;
    }
  }
  return QFileInfo(cleaned).isDir();
}

QString ensureFile(const QString& path, bool* created) {
  const QByteArray native = QFile::encodeName(path);
  int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  kFileMode);
  if (created != nullptr) {
    *created = fd >= 0;
  }
  if (fd < 0 && errno == EEXIST) {
    // O_NONBLOCK: a FIFO at the path must not hold the store's worker.
    fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      // A link or something unreadable: the caller's open decides.
      return {};
    }
  } else if (fd < 0) {
    return errnoText(path);
  }
  QString failure;
  struct stat info {};
  // This covers new files too: a umask can strip bits from the requested mode, for example 0200
  // leaves 0400, and fchmod brings back 0600. The mask 07777 makes setuid, setgid and sticky bits
  // count as a difference.
  if (::fstat(fd, &info) != 0) {
    // The text is taken before close, which may overwrite errno.
    failure = errnoText(path);
  } else if (S_ISREG(info.st_mode) && (info.st_mode & 07777) != kFileMode &&
             ::fchmod(fd, kFileMode) != 0) {
    failure = errnoText(path);
  }
  ::close(fd);
  return failure;
}

}  // namespace private_file_modes
