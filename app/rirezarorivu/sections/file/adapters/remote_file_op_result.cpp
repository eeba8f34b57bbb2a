#include "remote_file_op_result.h"

using namespace Qt::Literals::StringLiterals;

QString toString(RemoteFileOpStatus status) {
  switch (status) {
    case RemoteFileOpStatus::success: return u"success"_s;
    case RemoteFileOpStatus::failed: return u"failed"_s;
    case RemoteFileOpStatus::fileAlreadyExist: return u"fileAlreadyExist"_s;
    case RemoteFileOpStatus::fileNotFound: return u"fileNotFound"_s;
    case RemoteFileOpStatus::localFileNotExist: return u"localFileNotExist"_s;
    case RemoteFileOpStatus::remoteFileNotExist: return u"remoteFileNotExist"_s;
    case RemoteFileOpStatus::transferIdNotFound: return u"transferIdNotFound"_s;
  }
  return u"failed"_s;
}

RemoteFileOpResult RemoteFileOpResult::success(const QString& message, const QCborMap& data) {
  return RemoteFileOpResult{RemoteFileOpStatus::success, message, data};
}

RemoteFileOpResult RemoteFileOpResult::fail(RemoteFileOpStatus status, const QString& message, const QCborMap& data) {
  return RemoteFileOpResult{status, message, data};
}

QCborMap RemoteFileOpResult::toMap() const {
  QCborMap map{{u"success"_s, status == RemoteFileOpStatus::success},
               {u"message"_s, message},
               {u"status"_s, toString(status)}};
  for (auto it = data.cbegin(); it != data.cend(); ++it) map.insert(it.key(), it.value());
  return map;
}
