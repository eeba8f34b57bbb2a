#include "standin_json_log.h"

#include "standin_control_server.h"
#include "standin_secrets_qt.h"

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
  line.insert(QStringLiteral("args"), vn::standin_secrets::qt::mask(args));
  line.insert(QStringLiteral("ret"), vn::standin_secrets::qt::mask(ret));
  const QByteArray json = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
  vn::standin_secrets::qt::reportLeaks(_path, json);
  std::lock_guard lock(_mutex);
  QFile file(_path);
  if (file.open(QIODevice::Append | QIODevice::WriteOnly)) {
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(json);
  }
}

QString CallLog::secret(QByteArrayView value) { return vn::standin_secrets::qt::digest(value); }

}  // namespace vn::standin
