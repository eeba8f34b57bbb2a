#include "kvm_cable_new_version.h"

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

KvmCableNewVersion KvmCableNewVersion::fromJson(const QCborMap& map, bool isInput) {
  const PexaMap reader(map);
  KvmCableNewVersion cable;
  cable.status = reader.safeIntValue(u"status"_s);
  cable.width = reader.safeIntValue(u"width"_s);
  cable.height = reader.safeIntValue(u"height"_s);
  cable.name = reader.safeStringValue(u"name"_s);
  cable.type = reader.safeStringValue(u"type"_s);
  cable.isInput = isInput;
  return cable;
}
