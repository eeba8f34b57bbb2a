#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <mutex>

namespace vn::standin {

// A stand-in's call log: one JSON line per call, {"fn", "args", "ret"}, appended to a file in the
// runtime folder, secrets masked by the stand-ins' shared rules (standin_secrets.h); arguments that
// are secrets by position are masked by their callers with `secret`. Safe from any thread; silent
// when the runtime folder is unknown.
class CallLog final {
 public:
  explicit CallLog(QString fileName);
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  void write(const QString& fn, const QJsonArray& args = {}, const QJsonValue& ret = QJsonValue::Null);
  QString path() const { return _path; }

  // How a text that may carry a secret is logged: "sha256:" and the hex digest of its bytes.
  static QString secret(QByteArrayView value);

 private:
  std::mutex _mutex;
  QString _path;
};

}  // namespace vn::standin
