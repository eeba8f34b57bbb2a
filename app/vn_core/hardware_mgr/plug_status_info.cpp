#include "plug_status_info.h"

#include <QtCore/QCborArray>

#include "hardware_json.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;
using vn::hardware_json::listAt;
using vn::hardware_json::mapOf;

_PlugStatusRes _PlugStatusRes::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  const PexaMap read(map);
  return {read.safeIntValue(u"index"_s), read.safeIntValue(u"status"_s), mapOf(map.value(u"timer"_s))};
}

_PlugStatusInfo _PlugStatusInfo::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  const PexaMap read(map);
  _PlugStatusInfo info;
  info.result = read.safeIntValue(u"result"_s);
  info.lowDown = read.safeIntValue(u"low_down"_s);
  info.led = read.safeIntValue(u"led"_s);
  info.defSt = read.safeIntValue(u"def_st"_s);
  for (const QCborValue& element : listAt(map, u"response"_s).value_or(QCborArray())) {
    const _PlugStatusRes outlet = _PlugStatusRes::fromJson(element);
    info.response.append(outlet);
    info.plugIndexMap.insert(QString::number(outlet.index), outlet);
  }
  return info;
}
