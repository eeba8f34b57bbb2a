#include "plug_status.h"

#include <QtCore/QCborArray>

#include "hardware_json.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;
using vn::hardware_json::insertPresent;
using vn::hardware_json::listAt;
using vn::hardware_json::mapOf;
using vn::hardware_json::objectsAt;
using vn::hardware_json::strictIntAt;

PlugTimer PlugTimer::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  const PexaMap read(map);
  PlugTimer timer;
  timer.time = read.safeIntValue(u"time"_s);
  timer.action = read.safeIntValue(u"action"_s);
  timer.repeat = read.safeIntValue(u"repeat"_s);
  timer.enabled = read.nullableIntValue(u"enabled"_s).value_or(read.nullableIntValue(u"enable"_s).value_or(1));
  timer.timerId = strictIntAt(map, u"timer_id"_s);
  return timer;
}

QCborMap PlugTimer::toJson() const {
  QCborMap map{{u"time"_s, time}, {u"action"_s, action}, {u"repeat"_s, repeat}, {u"enabled"_s, enabled}};
  insertPresent(map, u"timer_id"_s, timerId);
  return map;
}

PlugSocketStatus PlugSocketStatus::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  const PexaMap read(map);
  PlugSocketStatus outlet;
  outlet.index = read.safeIntValue(u"index"_s);
  outlet.status = read.safeIntValue(u"status"_s);
  outlet.power = strictIntAt(map, u"power"_s);
  if (listAt(map, u"timer"_s)) {
    QList<PlugTimer> timers;
    for (const QCborMap& timer : objectsAt(map, u"timer"_s)) timers.append(PlugTimer::fromJson(timer));
    outlet.timer = std::move(timers);
  }
  return outlet;
}

QCborMap PlugSocketStatus::toJson() const {
  QCborMap map{{u"index"_s, index}, {u"status"_s, status}};
  insertPresent(map, u"power"_s, power);
  if (timer) {
    QCborArray timers;
    for (const PlugTimer& entry : *timer) timers.append(entry.toJson());
    map.insert(u"timer"_s, timers);
  }
  return map;
}

PlugStatus PlugStatus::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  PlugStatus status;
  for (const QCborMap& outlet : objectsAt(map, u"response"_s)) status.response.append(PlugSocketStatus::fromJson(outlet));
  status.lowDown = strictIntAt(map, u"low_down"_s);
  status.led = strictIntAt(map, u"led"_s);
  status.defSt = strictIntAt(map, u"def_st"_s);
  status.result = PexaMap(map).safeIntValue(u"result"_s);
  return status;
}

QCborMap PlugStatus::toJson() const {
  QCborArray outlets;
  for (const PlugSocketStatus& outlet : response) outlets.append(outlet.toJson());
  QCborMap map{{u"response"_s, outlets}, {u"result"_s, result}};
  insertPresent(map, u"low_down"_s, lowDown);
  insertPresent(map, u"led"_s, led);
  insertPresent(map, u"def_st"_s, defSt);
  return map;
}

const PlugSocketStatus* PlugStatus::getOutlet(qint64 index) const {
  for (const PlugSocketStatus& outlet : response) {
    if (outlet.index == index) return &outlet;
  }
  return nullptr;
}

PlugSocketStatus* PlugStatus::getOutlet(qint64 index) {
  for (PlugSocketStatus& outlet : response) {
    if (outlet.index == index) return &outlet;
  }
  return nullptr;
}

PlugStatus& PlugStatus::updateOutletSwitchStatus(qint64 index, qint64 status) {
  if (PlugSocketStatus* outlet = getOutlet(index)) outlet->status = status;
  return *this;
}
