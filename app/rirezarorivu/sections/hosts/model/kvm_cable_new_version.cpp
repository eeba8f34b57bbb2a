#include "kvm_cable_new_version.h"

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

KvmCableNewVersion KvmCableNewVersion::fromJson(const QCborMap& map, bool isInput) {
  const PexaMap reader(map);
  const QCborValue info = map.value(u"info"_s);
  const PexaMap infoReader(info.isMap() ? info.toMap() : QCborMap());
  KvmCableNewVersion cable;
  cable.isInput = isInput;
  cable.status = reader.safeIntValue(u"status"_s);
  cable.width = infoReader.safeIntValue(u"width"_s);
  cable.height = infoReader.safeIntValue(u"height"_s);
  cable.display = reader.safeStringValue(u"display"_s);
  cable.type = reader.safeStringValue(u"type"_s);
  return cable;
}
