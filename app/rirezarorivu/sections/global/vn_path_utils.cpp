#include "vn_path_utils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

#include "exception_text.h"
#include "pexa_path_define.h"
#include "secret_protector.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes all of `bytes` to a new file that is only ever the user's.
bool writePrivateFile(const QString& path, const QByteArray& bytes, QString* error) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = errnoText(errno);
    return false;
  }
  qsizetype written = 0;
  while (written < bytes.size()) {
    const ssize_t step = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) {
      *error = errnoText(errno);
      ::close(fd);
      ::unlink(native.constData());
      return false;
    }
    written += step;
  }
  if (::close(fd) != 0) {
    *error = errnoText(errno);
    ::unlink(native.constData());
    return false;
  }
  return true;
}

}  // namespace

const QStringList& VnPathUtils::secretKeys() {
  static const QStringList keys{u"token"_s, u"creditPwd"_s, u"creditSignatureSecret"_s};
  return keys;
}

QString VnPathUtils::handOverFilePath() {
  return QDir(PPathDefine::getUserAppSupport()).filePath(u"usbipSupport"_s);
}

bool VnPathUtils::checkPathHasWritePermission(const QString& folder) {
  const QString probe = QDir(folder).filePath(u".test_write_permission"_s);
  QFile file(probe);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool written = file.write("test") == 4;
  file.close();
  const bool removed = QFile::remove(probe);
  return written && removed;
}

bool VnPathUtils::writeJsonToFile(const QJsonObject& map) {
  try {
    const QString path = handOverFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
      VnLogger::error(u"[vn_path_utils] [writeJsonToFile] cannot create the application-support folder"_s);
      return false;
    }
    QJsonObject stored = map;
    for (const QString& key : secretKeys()) {
      const QJsonValue value = stored.value(key);
      if (value.isString() && !value.toString().isEmpty()) {
        stored.insert(key, SecretProtector::protect(value.toString()));
      }
    }
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) QFile::remove(path);
    QString error;
    if (!writePrivateFile(path, QJsonDocument(stored).toJson(QJsonDocument::Compact), &error)) {
      VnLogger::error(u"[vn_path_utils] [writeJsonToFile] Error writing file "_s + error);
      return false;
    }
    return true;
  } catch (...) {
    VnLogger::error(u"[vn_path_utils] [writeJsonToFile] Error writing file "_s +
                    vn::tool::exceptionText(std::current_exception()));
    return false;
  }
}

QString VnPathUtils::readJsonFromFile() {
  try {
    QFile file(handOverFilePath());
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
      VnLogger::error(u"Error reading file "_s + file.errorString());
      return {};
    }
    return QString::fromUtf8(file.readAll());
  } catch (...) {
    VnLogger::error(u"Error reading file "_s + vn::tool::exceptionText(std::current_exception()));
    return {};
  }
}
