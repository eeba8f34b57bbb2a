#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

#include <cstdio>
#include <mutex>

namespace vn::core_standin {

// One JSON line per call received: {"fn", "args", "ret", "main_thread", "thread"}, secrets masked by the
// stand-ins' shared rules (standin_secrets.h); arguments that are secrets by position are masked
// by their callers. Written only when the stand-in has a folder (VN_CORE_STANDIN_DIR); safe to
// call from any thread.
class CallLog final {
 public:
  CallLog() = default;
  ~CallLog();
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  // Opens (appends to) `path`; false when it cannot be opened.
  bool open(const QString& path);
  void write(const char* fn, const QJsonArray& args, const QJsonValue& ret = QJsonValue::Null);

  // How a secret is written: "sha256:" followed by the hex digest of its bytes.
  static QString secret(QByteArrayView value);
  // A pointer argument: its address as a number, null for the null pointer.
  static QJsonValue pointer(const void* address);
  // A text argument: the text, null for the null pointer.
  static QJsonValue text(const char* utf8);
  // A text argument that is a secret: its digest, null for the null pointer.
  static QJsonValue secretText(const char* utf8);
  // A value that is a secret, as the log shows it (null stays null).
  static QJsonValue secretValue(const QJsonValue& value);

 private:
  std::mutex _mutex;
  std::FILE* _file = nullptr;
  QString _path;
};

}  // namespace vn::core_standin
