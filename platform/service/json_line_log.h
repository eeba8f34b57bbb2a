#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <cstdio>
#include <mutex>

namespace vn::service_standin {

// An append-only file of one compact JSON object per line, flushed per line, secrets masked by the
// stand-ins' shared rules; safe from any thread. Lines are dropped while no file is open.
class JsonLineLog final {
 public:
  JsonLineLog() = default;
  ~JsonLineLog();
  JsonLineLog(const JsonLineLog&) = delete;
  JsonLineLog& operator=(const JsonLineLog&) = delete;

  bool open(const QString& path);
  void write(const QJsonObject& line);

 private:
  std::mutex _mutex;
  std::FILE* _file = nullptr;
  QString _path;
};

}  // namespace vn::service_standin
