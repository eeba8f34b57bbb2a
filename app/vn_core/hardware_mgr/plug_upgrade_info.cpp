#include "plug_upgrade_info.h"

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

PlugUpgradeInfo PlugUpgradeInfo::fromJson(const QCborMap& map) {
  const PexaMap reader(map);
  PlugUpgradeInfo info;
  info.code = reader.nullableIntValue(u"code"_s).value_or(-1);
  info.isupgrade = reader.safeIntValue(u"isupgrade"_s);
  info.downloadurl = reader.safeStringValue(u"downloadurl"_s);
  info.version = reader.safeStringValue(u"version"_s);
  return info;
}

bool PlugUpgradeInfo::hasActionableFirmwareUpgrade() const {
  return code == 0 && isupgrade == 1 && !downloadurl.trimmed().isEmpty();
}
