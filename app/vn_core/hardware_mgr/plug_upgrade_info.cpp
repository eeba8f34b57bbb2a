#include "plug_upgrade_info.h"

#include "hardware_json.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

PlugUpgradeInfo PlugUpgradeInfo::fromJson(const QCborMap& map) {
  PlugUpgradeInfo info;
  info.code = vn::hardware_json::strictIntAt(map, u"code"_s).value_or(-1);
  const PexaMap read(vn::hardware_json::mapOf(map.value(u"data"_s)));
  info.isUpgrade = read.safeIntValue(u"isupgrade"_s) == 1;
  info.isForce = read.safeIntValue(u"isforce"_s) == 1;
  info.downloadUrl = read.safeStringValue(u"downloadurl"_s);
  info.description = read.safeStringValue(u"description"_s);
  info.version = read.nullableStringValue(u"latest"_s).value_or(read.safeStringValue(u"version"_s));
  info.md5 = read.safeStringValue(u"md5"_s);
  info.curVerTemperatureHumidityFunc = read.safeBoolValue(u"cur_ver_temperature_humidity_func"_s);
  info.nextVerTemperatureHumidityFunc = read.safeBoolValue(u"next_ver_temperature_humidity_func"_s);
  return info;
}

bool PlugUpgradeInfo::hasActionableFirmwareUpgrade() const {
  return code == 0 && isUpgrade && !downloadUrl.trimmed().isEmpty();
}
