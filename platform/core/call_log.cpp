#include "call_log.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <sys/syscall.h>
#include <unistd.h>

#include "standin_secrets_qt.h"

namespace vn::core_standin {

namespace {

bool onMainThread() { return ::syscall(SYS_gettid) == ::getpid(); }

}  // namespace

CallLog::~CallLog() {
  if (_file != nullptr) {
    std::fclose(_file);
  }
}

bool CallLog::open(const QString& path) {
  std::lock_guard lock(_mutex);
  _file = std::fopen(path.toLocal8Bit().constData(), "a");
  _path = path;
  return _file != nullptr;
}

void CallLog::write(const char* fn, const QJsonArray& args, const QJsonValue& ret) {
  QJsonObject line;
  line.insert(QStringLiteral("fn"), QString::fromLatin1(fn));
  line.insert(QStringLiteral("args"), vn::standin_secrets::qt::mask(args));
  line.insert(QStringLiteral("ret"), vn::standin_secrets::qt::mask(ret));
  line.insert(QStringLiteral("main_thread"), onMainThread());
  // The file feature's functions are called from several threads at once.
  line.insert(QStringLiteral("thread"), static_cast<qint64>(::syscall(SYS_gettid)));
  const QByteArray json = QJsonDocument(line).toJson(QJsonDocument::Compact);
  std::lock_guard lock(_mutex);
  if (_file == nullptr) {
    return;
  }
  vn::standin_secrets::qt::reportLeaks(_path, json);
  std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), _file);
  std::fputc('\n', _file);
  std::fflush(_file);
}

QString CallLog::secret(QByteArrayView value) { return vn::standin_secrets::qt::digest(value); }

QJsonValue CallLog::secretText(const char* utf8) {
  return utf8 == nullptr ? QJsonValue(QJsonValue::Null) : QJsonValue(secret(QByteArrayView(utf8)));
}

QJsonValue CallLog::secretValue(const QJsonValue& value) {
  return vn::standin_secrets::qt::maskWhole(value);
}

QJsonValue CallLog::pointer(const void* address) {
  if (address == nullptr) {
    return QJsonValue::Null;
  }
  return QJsonValue(static_cast<qint64>(reinterpret_cast<quintptr>(address)));
}

QJsonValue CallLog::text(const char* utf8) {
  if (utf8 == nullptr) {
    return QJsonValue::Null;
  }
  return QString::fromUtf8(utf8);
}

}  // namespace vn::core_standin
