#include "host_store_files.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ordered_json.h"

using namespace Qt::Literals::StringLiterals;

QString toString(HostFileReadStatus status) {
  switch (status) {
    case HostFileReadStatus::ok: return u"_HostFileReadStatus.ok"_s;
    case HostFileReadStatus::missing: return u"_HostFileReadStatus.missing"_s;
    case HostFileReadStatus::corrupt: return u"_HostFileReadStatus.corrupt"_s;
  }
  return {};
}

namespace host_store_files {

HostFileReadResult readHostFileUnlocked(const QString& path) {
  HostFileReadResult result;
  QFile file(path);
  if (!file.exists()) return result;
  if (!file.open(QIODevice::ReadOnly)) {
    result.status = HostFileReadStatus::corrupt;
    result.error = file.errorString();
    return result;
  }
  const QByteArray text = file.readAll();
  if (text.isEmpty()) {
    if (file.error() != QFileDevice::NoError) {
      result.status = HostFileReadStatus::corrupt;
      result.error = file.errorString();
    }
    return result;
  }
  QString error;
  const std::optional<QCborValue> parsed = vn::tool::parseOrderedJson(text, &error);
  if (!parsed || !parsed->isMap()) {
    result.status = HostFileReadStatus::corrupt;
    result.error = parsed ? u"not a JSON object"_s : error;
    return result;
  }
  result.status = HostFileReadStatus::ok;
  result.data = parsed->toMap();
  return result;
}

bool writeJsonMapAtomicUnlocked(const QString& path, const QCborMap& map, QString* error) {
  const QString temporary = path + u".tmp"_s;
  const QByteArray content = vn::tool::orderedJson(QCborValue(map));
  const auto fail = [&](const QString& why) {
    if (error != nullptr) *error = why;
    if (QFileInfo::exists(temporary)) QFile::remove(temporary);
    return false;
  };
  QFile file(temporary);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(file.errorString());
  // Saved credentials live here: only this user may read them.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  if (file.write(content) != content.size() || !file.flush()) {
    const QString why = file.errorString();
    file.close();
    return fail(why);
  }
  if (::fsync(file.handle()) != 0) {
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    file.close();
    return fail(why);
  }
  file.close();
  if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  }
  return true;
}

}  // namespace host_store_files
