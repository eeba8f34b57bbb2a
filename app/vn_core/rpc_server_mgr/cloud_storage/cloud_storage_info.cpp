#include "cloud_storage_info.h"

#include <QtCore/QCborMap>

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

bool CloudStorageInfo::dataParse(const QCborValue& answer) {
  if (!answer.isMap() || !answer.toMap().value(u"service"_s).isMap()) {
    return false;
  }
  totalSize = PexaMap(answer.toMap().value(u"service"_s).toMap()).safeIntValue(u"total_size"_s);
  return true;
}

bool CloudStorageInfo::tokenDataParse(const QCborValue& answer) {
  if (!answer.isMap()) {
    return false;
  }
  const QCborMap map = answer.toMap();
  const PexaMap reader(map);
  username = reader.safeStringValue(u"username"_s);
  password = reader.safeStringValue(u"password"_s);
  const QCborValue bind = map.value(u"bind"_s);
  isWrite = bind.isMap() ? PexaMap(bind.toMap()).safeIntValue(u"is_write"_s) : 0;
  return true;
}
