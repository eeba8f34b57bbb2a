#include "json_line_log.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>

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
  return _file != nullptr;
}

void JsonLineLog::write(const QJsonObject& line) {
  const QByteArray json = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
  std::lock_guard lock(_mutex);
  if (_file == nullptr) {
    return;
  }
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), _file);
  std::fflush(_file);
}

}  // namespace vn::service_standin
