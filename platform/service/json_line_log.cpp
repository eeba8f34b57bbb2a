#include "json_line_log.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

#include "standin_secrets_qt.h"

namespace vn::service_standin {

JsonLineLog::~JsonLineLog() {
  if (_file != nullptr) {
    std::fclose(_file);
  }
}

bool JsonLineLog::open(const QString& path) {
  std::lock_guard lock(_mutex);
  if (_file != nullptr) {
    std::fclose(_file);
  }
  _file = std::fopen(QFile::encodeName(path).constData(), "a");
  // The lines carry exact argument values: only this user reads them.
  if (_file != nullptr) QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  _path = path;
  return _file != nullptr;
}

// Every line through the shared rules, whatever its writer masked already (masking twice changes
// nothing): messages posted to the app, commands and answers can carry secrets in members or in
// JSON texts.
void JsonLineLog::write(const QJsonObject& line) {
  const QByteArray json =
      QJsonDocument(vn::standin_secrets::qt::mask(line)).toJson(QJsonDocument::Compact) + '\n';
  std::lock_guard lock(_mutex);
  if (_file == nullptr) {
    return;
  }
  vn::standin_secrets::qt::reportLeaks(_path, json);
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), _file);
  std::fflush(_file);
}

}  // namespace vn::service_standin
