/*
 * Appends calls to a file in the runtime folder as one compact JSON object per line; without a
 * runtime folder _path stays empty and write does nothing.
 */
#include "standin_call_log.h"

#include "standin_control_server.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace vn::standin {

CallLog::CallLog(QString fileName) {
  const QString dir = runtimeDir();
  if (!dir.isEmpty()) {
    _path = dir + QLatin1Char('/') + fileName;
  }
}

void CallLog::write(const QString& fn, const QJsonArray& args, const QJsonValue& ret) {
  if (_path.isEmpty()) {
    return;
  }
  QJsonObject line;
  line.insert(QStringLiteral("fn"), fn);
  line.insert(QStringLiteral("args"), args);
  line.insert(QStringLiteral("ret"), ret);
  const QByteArray json = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
  std::lock_guard lock(_mutex);
  // The file is opened and closed for each line under the lock, so lines from different threads do
  // not mix. If it cannot be opened, the line is dropped.
  QFile file(_path);
  if (file.open(QIODevice::Append | QIODevice::WriteOnly)) {
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(json);
  }
}

QString CallLog::secret(QByteArrayView value) {
  return QStringLiteral("sha256:") +
         QString::fromLatin1(QCryptographicHash::hash(value, QCryptographicHash::Sha256).toHex());
}

}  // namespace vn::standin
