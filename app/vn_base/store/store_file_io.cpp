#include "store_file_io.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include "private_file_modes.h"

using namespace Qt::Literals::StringLiterals;

namespace store_file_io {

QString saveReplacing(const QString& path, const QByteArray& content) {
  if (!private_file_modes::makeFolder(QFileInfo(path).absolutePath())) {
    return u"cannot create the folder of "_s + path;
  }
  // QSaveFile gives a new file the umask's mode while it writes, and an existing one its mode:
  // an empty owner-only file first keeps the values unreadable to others from the first byte.
  const QString protection = private_file_modes::ensureFile(path);
  if (!protection.isEmpty()) {
    return protection;
  }
  QSaveFile file(path);
  // Unbuffered, so a short write (a full disk, a file-size limit) shows in write's count: a
  // buffered write would be flushed by commit, which renames a cut-short file over the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return file.errorString();
  }
  if (file.write(content) != content.size()) {
    const QString error = file.errorString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) {
    return file.errorString();
  }
  return {};
}

QString setAside(const QString& path) {
  if (!QFileInfo::exists(path)) {
    return {};
  }
  const QString stem =
      path + u".broken-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd-HHmmss"_s);
  QString target = stem;
  for (int n = 2; QFileInfo::exists(target); ++n) {
    target = stem + u'-' + QString::number(n);
  }
  if (!QDir().rename(path, target)) {
    return {};
  }
  // The database's side files belong to the set-aside file, not to the new box.
  for (const QString& suffix : {u"-wal"_s, u"-shm"_s, u"-journal"_s}) {
    if (QFileInfo::exists(path + suffix)) {
      QDir().rename(path + suffix, target + suffix);
    }
  }
  return target;
}

QString damageOf(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) {
    return {};
  }
  if (!info.isFile()) {
    return u"not a file"_s;
  }
  return info.size() == 0 ? u"an empty file"_s : QString();
}

}  // namespace store_file_io
