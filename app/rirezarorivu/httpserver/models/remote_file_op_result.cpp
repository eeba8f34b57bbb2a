#include "remote_file_op_result.h"

#include <array>

#include "model_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::array kFileOpStatuses{RemoteFileOpStatus::success,          RemoteFileOpStatus::failed,
                               RemoteFileOpStatus::fileAlreadyExist, RemoteFileOpStatus::fileNotFound,
                               RemoteFileOpStatus::localFileNotExist, RemoteFileOpStatus::remoteFileNotExist,
                               RemoteFileOpStatus::transferIdNotFound, RemoteFileOpStatus::invalidArgument};

}  // namespace

QString toString(RemoteFileOpStatus status) {
  switch (status) {
    case RemoteFileOpStatus::success: return u"success"_s;
    case RemoteFileOpStatus::failed: return u"failed"_s;
    case RemoteFileOpStatus::fileAlreadyExist: return u"fileAlreadyExist"_s;
    case RemoteFileOpStatus::fileNotFound: return u"fileNotFound"_s;
    case RemoteFileOpStatus::localFileNotExist: return u"localFileNotExist"_s;
    case RemoteFileOpStatus::remoteFileNotExist: return u"remoteFileNotExist"_s;
    case RemoteFileOpStatus::transferIdNotFound: return u"transferIdNotFound"_s;
    case RemoteFileOpStatus::invalidArgument: return u"invalidArgument"_s;
  }
  return u"failed"_s;
}

RemoteFileOpResult RemoteFileOpResult::success(const QString& message, const QCborMap& data) {
  return RemoteFileOpResult{RemoteFileOpStatus::success, message, data};
}

RemoteFileOpResult RemoteFileOpResult::fail(RemoteFileOpStatus status, const QString& message, const QCborMap& data) {
  return RemoteFileOpResult{status, message, data};
}

RemoteFileOpResult RemoteFileOpResult::fromMap(const QCborMap& map) {
  RemoteFileOpResult result;
  const QString statusText = ModelUtils::textForm(map.value(u"status"_s).toJsonValue());
  bool named = false;
  for (RemoteFileOpStatus status : kFileOpStatuses) {
    if (toString(status) == statusText) {
      result.status = status;
      named = true;
      break;
    }
  }
  if (!named) {
    result.status = ModelUtils::toNonNullBool(map.value(u"success"_s).toJsonValue()) ? RemoteFileOpStatus::success
                                                                                     : RemoteFileOpStatus::failed;
  }
  result.message = ModelUtils::textForm(map.value(u"message"_s).toJsonValue());
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    const QString key = it.key().toString();
    if (key == u"success"_s || key == u"message"_s || key == u"status"_s) continue;
    result.data.insert(it.key(), it.value());
  }
  return result;
}

QCborMap RemoteFileOpResult::toMap() const {
  QCborMap map{{u"success"_s, status == RemoteFileOpStatus::success},
               {u"message"_s, message},
               {u"status"_s, toString(status)}};
  for (auto it = data.cbegin(); it != data.cend(); ++it) map.insert(it.key(), it.value());
  return map;
}
