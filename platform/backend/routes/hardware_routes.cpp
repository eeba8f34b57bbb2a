// A smart-device simulator per account, seeded from the account's "hardware": the device endpoint
// "/plug" (outlet states, countdowns on the wall clock, timers), its signed form "plug/", and
// renaming, outlet remarks, shutdown delays, host binding and deletion, which "wakeup/devices"
// shows at the next load; the light, the power-on default ("set_plug_dfltstat") and the Wi-Fi
// network ("get_plug_wifi", "Office-WiFi") of each device. Answers carry the device's result codes: 0 done, 1 no such API, 3 bad signature, 4 missing and 5 invalid
// parameter, 7 countdown exists, 8 six timers on the outlet, 9 none to delete, 11 no countdown,
// 12 timer exists, 99 not this account's device (the service routes answer that with HTTP 403). A disabled device answers 504
// "smartplug/device_offline". Control: {"cmd":"hardware.clock","seconds":N} moves the clock on;
// {"cmd":"hardware.devices","userid","devices":[...]} replaces an account's devices;
// {"cmd":"hardware.offline","sn","offline":bool} makes a device unreachable or back;
// {"cmd":"hardware.firmware","sn"[,"latest","description","md5","isforce"]} sets (or, without
// "latest", ends) the release "/smart-plug/upgrade" offers; "plug_upgrade" runs it on the clock;
// its "cur_ver_temperature_humidity_func" / "next_ver_temperature_humidity_func" (true / false until
// set) say whether this firmware and the next have the sensor function, and "/smart-plug/upgrade"
// answers them. {"cmd":"hardware.state","sn","sensor":false} pulls a J9Pro's sensor out (its
// readings turn "--"), "sensorModel" sets what "/smartplug/temperature-humidity/config/<sn>" answers;
// {"cmd":"hardware.countdown","sn","outlet","seconds","action"} sets (0 seconds: ends) a countdown on the
// device itself; {"cmd":"hardware.state","sn"[,"led":0|1]} gives its outlets and switch log (and first sets its
// indicator light; with "userid" and "outletcount" it gives the device and its record that many outlets; its
// answer lists each outlet's timers under "timers"); a power strip starts with 45 switches logged and a PDU with an alarm per outlet
// and one for the whole device; {"cmd":"hardware.answer","sn","delayMs"[,"code"]} holds the device's next
// switch answer that long and, with a code other than 0, refuses that switch with it; with "api" (a
// device API such as "plug_timer_set") the same for the next call of that API. "/smartplug/all-switch/<sn>/open|close"
// switches every outlet ("smartplug/not_online" for an unreachable device). Every switch (by the app, a
// countdown or a timer) is logged; "smart-plug/get-status-logs" pages the log 20 at a time.
// Every switch is pushed as "smartplug/OutletStatus" and "smartplug/EnergySensor" when the push
// stand-in's control socket is known; {"cmd":"hardware.push","sn"[,"userid"]} pushes a device's
// state now; {"cmd":"hardware.switch","sn","outlet","status"[,"userid"]} switches an outlet (from 0)
// as the device's own button does: logged as "button" and pushed, refused for an unreachable device.
// Protection: voltage and current limits answer "smartplug/record_not_exist" until saved (action
// type 1 saves the lower limit, any other the upper one); a power strip or PDU has the power rules
// of its seed record's "power_protects", else one whole-device rule under its device id, each
// updated by id. A switch, a save or new readings ({"cmd":"hardware.state","sn","voltage":V,
// "current":A}) that leave a reading beyond an enabled limit log an alarm
// ("/smartplug/alarm-logs/<sn>"), and a limit whose trigger type is 2 switches the device (an
// outlet rule: its outlets) off. {"cmd":"hardware.answer","sn","route":"vdc-protect"|
// "current-protect"|"power-protects"|"power-protect","delayMs"[,"method","status","body","times"]}
// holds that route's next answers for the device and, with a status or a body, replaces them. Devices with an "iccid" carry a SIM card that can be activated.
// The seed's "unbound_hardware" are added by their label: "smart-plug/is-bind" (a multipart form)
// tells who holds one, "smart-plug/add" binds it to the caller when "sign" is the MD5 of
// [add_device] bind_sign_salt around the SN, and answers the device's own password encrypted for
// the caller (AES-CBC, key the SN, IV the user id); {"cmd":"hardware.is_bind_answer","code","message"}
// scripts the next is-bound answer. "/smartplug/sim/activate" refuses a pair that does not match
// ("smartplug/sn_iccid_not_match") and an active card ("smartplug/sim_activated"); a card shows 2
// (activating) for 10 s of the simulated clock, then 1; {"cmd":"hardware.sim_fail","iccid"} fails
// a card (3), also at the end of its later activations. A labelled device not yet bound activates
// its card too (the Bluetooth add). Added over Bluetooth ("is_scan_code" "0") a device is offline
// until {"cmd":"hardware.client_init","sn","username","password"} reports that it was given its
// own password and its SN as user name; {"cmd":"hardware.sim_status","iccid"} answers a card's status.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QUrlQuery>

#include <openssl/evp.h>

#include <QtCore/QTimer>

#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "console_chart_pages.h"
#include "hardware_push_link.h"
#include "host_routes_state.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace hardware_sim {

constexpr int kTimersPerOutlet = 6;
// More outlets than any strip has, enough for a record claiming too many.
constexpr int kMaxSimulatedOutlets = 1000;

struct Countdown {
  qint64 count = 0;
  qint64 action = 0;
  qint64 endMs = 0;
};

struct Device {
  QString sn;
  QString model;
  qint64 deviceId = 0;
  bool strip = false;  // a power strip or PDU: protection limits apply
  bool enabled = true;  // a disabled device is never reachable
  int led = 1;          // the indicator light
  int defaultStatus = 0;  // the power-on state: 2 restores the last one (power memory)
  QString ssid = QStringLiteral("Office-WiFi");  // the Wi-Fi network the device is on
  // The firmware the back end offers for the device ("hardware.firmware"): latest, description,
  // md5, isforce; none offers nothing. An upgrade runs from its start on the simulated clock.
  std::optional<QJsonObject> firmwareOffer;
  QString firmwareVersion;  // set once an upgrade ended: what the device reports from then on
  std::optional<qint64> upgradeStartMs;
  bool upgradeFails = false;
  // Whether the firmware has the temperature and humidity function, now and in the next release
  // ("hardware.firmware" "cur_ver_temperature_humidity_func", "next_ver_temperature_humidity_func").
  bool tempHumCurrent = true;
  bool tempHumNext = false;
  // The sensor model configured on the console ("hardware.state" "sensorModel"), and whether the
  // sensor was pulled out ("hardware.state" "sensor": false).
  QString sensorModel;
  bool sensorDetached = false;
  QList<int> outlets;
  QHash<int, Countdown> countdowns;
  QHash<int, QJsonArray> timers;
  qint64 nextTimerId = 1;
  qint64 checkedMinute = -1;  // timers are due up to this UTC minute since the epoch
  QJsonArray switchLog;       // newest first
  std::optional<QJsonObject> vdcProtect;      // none until saved
  std::optional<QJsonObject> currentProtect;  // none until saved
  QJsonArray powerRules;  // a strip's power rules: {"id","power","idxs","trigger_type","is_open"}
  QJsonArray alarmLog;    // newest first
  // Readings set by "hardware.state": the line voltage, and the draw while an outlet is on.
  std::optional<int> lineMillivolts;
  std::optional<int> drawMilliamperes;
  // Scripted answers of the protection routes by "METHOD route" ("GET vdc-protect"), each for the
  // next `times` calls: held `delayMs`, then, with a status or a body, answered with them instead.
  struct RouteAnswer {
    QString method;
    int delayMs = 0;
    std::optional<int> status;
    QJsonValue body;
    int times = 1;
  };
  QHash<QString, RouteAnswer> routeAnswers;
  struct SwitchAnswer {
    int delayMs = 0;
    int code = 0;
  };
  std::optional<SwitchAnswer> nextSwitchAnswer;  // scripted by command, for one switch by the app
  QHash<QString, SwitchAnswer> nextApiAnswers;   // the same for one call of another device API
};

struct State {
  QHash<QString, Device> devices;  // by serial number
  QSet<QString> offline;           // serial numbers made unreachable by command
  QHash<QString, int> simStatus;   // activation by ICCID; absent: not activated
  // Cards being activated, since when (simulated clock); each is active 10 s later, or failed
  // when "hardware.sim_fail" named it.
  QHash<QString, qint64> simActivatingSinceMs;
  QSet<QString> simFails;
  // The seed's "unbound_hardware" by serial number and the account each is bound to (empty:
  // none), filled at first use after a reset.
  QHash<QString, QJsonObject> labelled;
  QHash<QString, QString> boundTo;
  bool labelledSeeded = false;
  const StandinSeed* seed = nullptr;  // outlives the routes
  std::optional<QJsonObject> nextIsBindAnswer;  // scripted once by "hardware.is_bind_answer"
  std::shared_ptr<HardwarePushLink> push;
  qint64 clockOffsetMs = 0;
  qint64 nowMs() const { return QDateTime::currentMSecsSinceEpoch() + clockOffsetMs; }
  void reset() {
    devices.clear();
    offline.clear();
    simStatus.clear();
    simActivatingSinceMs.clear();
    simFails.clear();
    labelled.clear();
    boundTo.clear();
    labelledSeeded = false;
    nextIsBindAnswer.reset();
    clockOffsetMs = 0;
  }
};

void seedLabelled(State& state);

constexpr qint64 kSimActivationMs = 10000;

// 1 activated, 2 activating, 3 failed, 0 not activated; an activation ends on reading.
int simStatusOf(State& state, const QString& iccid) {
  const auto since = state.simActivatingSinceMs.constFind(iccid);
  if (since != state.simActivatingSinceMs.cend() && state.nowMs() - *since >= kSimActivationMs) {
    state.simStatus.insert(iccid, state.simFails.contains(iccid) ? 3 : 1);
    state.simActivatingSinceMs.remove(iccid);
  }
  return state.simStatus.value(iccid, 0);
}

// Thousandths of volts and amperes, watts: each switched-on outlet draws about 40 W.
struct Readings {
  int millivolts = 0;
  int milliamperes = 0;
  int watts = 0;
};

Readings readingsOf(const Device& device) {
  int on = 0;
  for (int status : device.outlets) on += status;
  const int millivolts = device.lineMillivolts.value_or(220'000 + static_cast<int>(qHash(device.sn) % 5000));
  const int milliamperes = on == 0 ? 0 : device.drawMilliamperes.value_or(on * 182);
  return {millivolts, milliamperes, on * 40};
}

// The watts a rule watches: the whole device for "idxs" "0", else the outlets it lists (from 1).
int wattsOf(const Device& device, const QString& idxs) {
  if (idxs.trimmed() == u"0"_s) return readingsOf(device).watts;
  int watts = 0;
  for (const QString& part : idxs.split(u',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int outlet = part.trimmed().toInt(&ok) - 1;
    if (ok && outlet >= 0 && outlet < device.outlets.size()) watts += device.outlets.at(outlet) * 40;
  }
  return watts;
}

bool hasSensor(const Device& device) { return device.model.compare(u"J9Pro"_s, Qt::CaseInsensitive) == 0; }

void pushState(const State& state, const Device& device) {
  if (!state.push || !state.push->enabled()) return;
  const bool multi = device.outlets.size() > 1;
  const Readings readings = readingsOf(device);
  QJsonArray outlets;
  for (qsizetype i = 0; i < device.outlets.size(); ++i) {
    const int status = device.outlets.at(i);
    outlets.append(QJsonObject{{u"index"_s, multi ? static_cast<int>(i) + 1 : 0},
                               {u"status"_s, status},
                               {u"action"_s, 0},
                               {u"power"_s, status * 40}});
  }
  const auto message = [](const QString& type, const QJsonObject& json) {
    return QJsonObject{{u"type"_s, type}, {u"json"_s, json}};
  };
  state.push->send(QJsonObject{
      {u"cmd"_s, u"push"_s},
      {u"description"_s, u"smartplug/OutletStatus"_s},
      {u"message"_s, message(u"pexa.vornic.smartplug.service.vo.SmartplugOutletStatus"_s,
                             QJsonObject{{u"sn"_s, device.sn},
                                         {u"model"_s, device.model},
                                         {u"outlet"_s, static_cast<int>(device.outlets.size())},
                                         {u"status"_s, outlets}})}});
  state.push->send(QJsonObject{
      {u"cmd"_s, u"push"_s},
      {u"description"_s, u"smartplug/EnergySensor"_s},
      {u"message"_s, message(u"pexa.vornic.smartplug.service.entity.EnergySensorMessage"_s,
                             QJsonObject{{u"sn"_s, device.sn},
                                         {u"model"_s, device.model},
                                         {u"temperature"_s, !hasSensor(device)     ? QString()
                                                            : device.sensorDetached ? u"--"_s
                                                                                    : u"24.5"_s},
                                         {u"humidity"_s, !hasSensor(device)     ? QString()
                                                         : device.sensorDetached ? u"--"_s
                                                                                 : u"41"_s},
                                         // Thousandths, as the device's own reading gives them.
                                         {u"sumVol"_s, readings.millivolts},
                                         {u"sumCur"_s, readings.milliamperes},
                                         {u"sumPwr"_s, readings.watts * 1000}})}});
}

void logAlarm(State& state, Device& device, const QString& desc, int triggerType) {
  device.alarmLog.prepend(QJsonObject{{u"create_time"_s, state.nowMs() / 1000},
                                      {u"desc"_s, desc},
                                      {u"index"_s, 0},
                                      {u"trigger_type"_s, triggerType}});
}

void switchOutlet(State& state, Device& device, int outlet, int status, const QString& event, bool push = true);

// Limits a reading crosses after a switch or a save: each enabled one logs an alarm; one whose
// trigger type is 2 switches every outlet off.
void checkProtection(State& state, Device& device) {
  if (!device.strip) return;
  const Readings readings = readingsOf(device);
  bool powerOff = false;
  const auto check = [&](const std::optional<QJsonObject>& limits, const QString& prefix, double value,
                         const QString& unit) {
    if (!limits) return;
    const QString low = u"l"_s + prefix;
    const QString high = u"h"_s + prefix;
    if ((*limits)[u"is_open_"_s + low].toBool() && value < (*limits)[low].toDouble()) {
      const int trigger = (*limits)[low + u"_trigger_type"_s].toInt(1);
      logAlarm(state, device, u"Below %1 %2"_s.arg((*limits)[low].toInt()).arg(unit), trigger);
      powerOff |= trigger == 2;
    }
    if ((*limits)[u"is_open_"_s + high].toBool() && value > (*limits)[high].toDouble()) {
      const int trigger = (*limits)[high + u"_trigger_type"_s].toInt(1);
      logAlarm(state, device, u"Above %1 %2"_s.arg((*limits)[high].toInt()).arg(unit), trigger);
      powerOff |= trigger == 2;
    }
  };
  check(device.vdcProtect, u"v"_s, readings.millivolts / 1000.0, u"V"_s);
  check(device.currentProtect, u"c"_s, readings.milliamperes / 1000.0, u"A"_s);
  // A whole-device rule that powers off cuts every outlet, an outlet rule its own outlets.
  QList<int> cut;
  for (const QJsonValue& entry : device.powerRules) {
    const QJsonObject rule = entry.toObject();
    const QString idxs = rule[u"idxs"_s].toString();
    if (!rule[u"is_open"_s].toBool() || wattsOf(device, idxs) <= rule[u"power"_s].toInt()) continue;
    const int trigger = rule[u"trigger_type"_s].toInt(1);
    logAlarm(state, device, u"Above %1 W"_s.arg(rule[u"power"_s].toInt()), trigger);
    if (trigger != 2) continue;
    if (idxs.trimmed() == u"0"_s) {
      powerOff = true;
      continue;
    }
    for (const QString& part : idxs.split(u',', Qt::SkipEmptyParts)) cut << part.trimmed().toInt() - 1;
  }
  for (int outlet = 0; outlet < device.outlets.size(); ++outlet) {
    if (device.outlets.at(outlet) != 0 && (powerOff || cut.contains(outlet))) {
      switchOutlet(state, device, outlet, 0, u"protect"_s);
    }
  }
}

// Every switch goes into the device's switch log; outlet numbers in the log count from 0 (the app
// writes "S" and the number plus 1).
void switchOutlet(State& state, Device& device, int outlet, int status, const QString& event, bool push) {
  device.outlets[outlet] = status;
  const qint64 seconds = state.nowMs() / 1000;
  device.switchLog.prepend(QJsonObject{
      {u"event"_s, event},
      {u"status"_s, status},
      {u"createtime"_s, seconds},
      {u"createtime_format"_s, QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(u"yyyy-MM-dd HH:mm:ss"_s)},
      {u"index"_s, device.outlets.size() > 1 ? outlet : 0}});
  if (push) pushState(state, device);
  if (status == 1) checkProtection(state, device);
}

StandinAnswer result(int code, QJsonObject body = {}) {
  body.insert(u"result"_s, code);
  return jsonAnswer(200, body);
}

bool supportsTimers(const QString& model) {
  static const QSet<QString> kModels{u"h3pro"_s,     u"h3pro-ble"_s,    u"h4"_s,        u"h4-ble"_s,
                                     u"j6"_s,        u"j9"_s,           u"j9pro"_s,     u"j7"_s,
                                     u"j5pro"_s,     u"h3pro-ble-v2"_s, u"h4-ble-v2"_s, u"j5pro-v3"_s,
                                     u"h4-ble-v3"_s, u"h3pro-ble-v3"_s, u"h6"_s,        u"h6-v2"_s};
  return kModels.contains(model.trimmed().toLower());
}

qsizetype indexOfDevice(const SeedAccountData& data, const QString& sn) {
  for (qsizetype i = 0; i < data.devices.size(); ++i) {
    if (data.devices.at(i).toObject().value(u"sn"_s).toString() == sn) return i;
  }
  return -1;
}

bool isPdu(const Device& device) {
  const QString model = device.model.toUpper();
  return model.contains(u"J9"_s) || model.contains(u"PDU"_s);
}

// A history the device had before the simulator saw it, the same for a serial number at every
// start: a power strip or PDU has 45 switches, three a day on days 30 apart (so a year boundary
// falls inside), and a PDU has one alarm for the whole device and one for each outlet.
void seedHistory(const State& state, Device& device) {
  if (!device.strip) return;
  const qint64 now = state.nowMs() / 1000;
  const quint32 seed = qHash(device.sn);
  const int outlets = static_cast<int>(device.outlets.size());
  // The newest day is yesterday, from noon back, so each day's three switches fall on one local
  // day whatever the hour the simulator starts at.
  const qint64 newest =
      QDateTime(QDateTime::fromSecsSinceEpoch(now).date().addDays(-1), QTime(12, 0)).toSecsSinceEpoch();
  for (int i = 0; i < 45; ++i) {
    const qint64 at = newest - qint64(i / 3) * 30 * 86'400 - qint64(i % 3) * 2 * 3600 - (seed % 1800);
    device.switchLog.append(QJsonObject{
        {u"event"_s, i % 5 == 0 ? u"button"_s : u"app"_s},
        {u"status"_s, (i + int(seed % 2)) % 2},
        {u"createtime"_s, at},
        {u"createtime_format"_s, QDateTime::fromSecsSinceEpoch(at, Qt::UTC).toString(u"yyyy-MM-dd HH:mm:ss"_s)},
        {u"index"_s, outlets > 1 ? (i + int(seed % 7)) % outlets : 0}});
  }
  if (!isPdu(device)) return;
  for (int index = 0; index <= outlets && index <= 8; ++index) {
    const qint64 at = now - 1800 - qint64(index) * 5 * 3600;
    const bool whole = index == 0;
    device.alarmLog.append(QJsonObject{
        {u"create_time"_s, at},
        {u"desc"_s, whole ? u"Above %1 W"_s.arg(1100) : u"Above %1 A"_s.arg(10)},
        {u"index"_s, index},
        {u"trigger_type"_s, 1 + index % 2}});
  }
}

// One day's figures of the device (outlet -1) or of an outlet (from 0), the same for a serial
// number, date and outlet throughout a run: what the day statistics answer and the chart pages draw.
QJsonObject dayFigures(const QString& sn, const QString& date, int outlet) {
  const uint seed = qHash(sn + u'|' + date + u'|' + QString::number(outlet));
  return QJsonObject{{u"powerconsume"_s, static_cast<int>(seed % 4000)},
                     {u"duration"_s, static_cast<int>(seed % 86'400)},
                     {u"powerontimes"_s, static_cast<int>(seed % 7)},
                     {u"powerofftimes"_s, static_cast<int>(seed % 5)},
                     {u"alarm_total"_s, static_cast<int>(seed % 3)},
                     {u"result"_s, 0}};
}

// The device's voltage at an hour of a day: 216 to 224 V, the same throughout a run.
double voltsAt(const QString& sn, const QDate& day, int hour) {
  const uint seed = qHash(sn + u'|' + day.toString(u"yyyy-MM-dd"_s) + u"|v"_s + QString::number(hour));
  return 220.0 + (static_cast<int>(seed % 81) - 40) / 10.0;
}

Device& simulated(State& state, const QJsonObject& record) {
  const QString sn = record.value(u"sn"_s).toString();
  auto found = state.devices.find(sn);
  if (found == state.devices.end()) {
    Device device;
    device.sn = sn;
    device.model = record.value(u"model"_s).toString();
    device.deviceId = record.value(u"device_id"_s).toInteger();
    device.strip = record.value(u"ispowerboard"_s).toBool();
    device.enabled = record.value(u"isenable"_s).toBool(true);
    // The seed record's "power_protects", else one whole-device rule under the device's id.
    if (record.value(u"power_protects"_s).isArray()) {
      for (const QJsonValue& entry : record.value(u"power_protects"_s).toArray()) {
        const QJsonObject rule = entry.toObject();
        device.powerRules.append(QJsonObject{{u"id"_s, rule.value(u"id"_s).toInteger()},
                                             {u"power"_s, rule.value(u"power"_s).toInt()},
                                             {u"idxs"_s, rule.value(u"idxs"_s).toString(u"0"_s)},
                                             {u"trigger_type"_s, rule.value(u"trigger_type"_s).toInt(1)},
                                             {u"is_open"_s, rule.value(u"is_open"_s).toBool(true)}});
      }
    } else {
      device.powerRules.append(QJsonObject{{u"id"_s, device.deviceId},
                                           {u"power"_s, 1100},
                                           {u"idxs"_s, u"0"_s},
                                           {u"trigger_type"_s, 1},
                                           {u"is_open"_s, false}});
    }
    device.outlets = QList<int>(qMax(1, record.value(u"outletcount"_s).toInt()), 0);
    device.checkedMinute = state.nowMs() / 60'000;
    if (!device.strip && supportsTimers(device.model)) {
      // A socket comes with one timer: on at 22:00 UTC every Monday.
      device.timers[0].append(QJsonObject{{u"time"_s, 1320}, {u"repeat"_s, 2}, {u"action"_s, 1}, {u"enabled"_s, 1},
                                          {u"timer_id"_s, device.nextTimerId++}});
    }
    seedHistory(state, device);
    found = state.devices.insert(sn, device);
  }
  return *found;
}

// Countdowns that ran out switch their outlet; enabled timers due in a UTC minute since the last
// look (at most a week back) switch theirs, once each.
void settle(State& state, Device& device) {
  const qint64 now = state.nowMs();
  for (auto it = device.countdowns.begin(); it != device.countdowns.end();) {
    if (it->endMs <= now) {
      const int outlet = it.key();
      const int status = it->action == 1 ? 1 : 0;
      it = device.countdowns.erase(it);
      switchOutlet(state, device, outlet, status, u"countdown"_s);
    } else {
      ++it;
    }
  }
  const qint64 minute = now / 60'000;
  for (qint64 due = qMax(device.checkedMinute + 1, minute - 7 * 1440); due <= minute; ++due) {
    const int minuteOfDay = static_cast<int>(due % 1440);
    const int weekday = QDateTime::fromMSecsSinceEpoch(due * 60'000, Qt::UTC).date().dayOfWeek() % 7;  // 0 Sunday
    for (auto it = device.timers.cbegin(); it != device.timers.cend(); ++it) {
      for (const QJsonValue& timer : it.value()) {
        const bool enabled = timer[u"enabled"_s].toInt(1) != 0;
        const int repeat = timer[u"repeat"_s].toInt();
        if (!enabled || timer[u"time"_s].toInt(-1) != minuteOfDay || (repeat != 0 && !(repeat & (1 << weekday)))) continue;
        switchOutlet(state, device, it.key(), timer[u"action"_s].toInt() == 1 ? 1 : 0, u"timer"_s);
      }
    }
  }
  device.checkedMinute = qMax(device.checkedMinute, minute);
}

std::optional<int> wholeNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(value) : std::nullopt;
}

QJsonObject statusBody(const Device& device) {
  QJsonArray outlets;
  for (qsizetype i = 0; i < device.outlets.size(); ++i) {
    outlets.append(QJsonObject{{u"index"_s, static_cast<int>(i)},
                               {u"status"_s, device.outlets.at(i)},
                               {u"timer"_s, device.timers.value(static_cast<int>(i))}});
  }
  return QJsonObject{{u"response"_s, outlets}, {u"led"_s, device.led}, {u"def_st"_s, device.defaultStatus}};
}

// Where an upgrade stands: "status" 0 for its first 2 s, then 1 with a rate rising 20 every 2 s,
// then 3, after which the device runs the offered version and the offer ends; 2 when the package
// did not check out. Without an upgrade: status 0, rate 0.
QJsonObject upgradeStatusOf(State& state, Device& device) {
  if (!device.upgradeStartMs) return QJsonObject{{u"status"_s, 0}, {u"rate"_s, 0}};
  if (device.upgradeFails) {
    device.upgradeStartMs.reset();
    device.upgradeFails = false;
    return QJsonObject{{u"status"_s, 2}, {u"rate"_s, 0}};
  }
  const qint64 steps = (state.nowMs() - *device.upgradeStartMs) / 2000;
  if (steps < 1) return QJsonObject{{u"status"_s, 0}, {u"rate"_s, 0}};
  if (steps < 5) return QJsonObject{{u"status"_s, 1}, {u"rate"_s, int(steps * 20)}};
  if (device.firmwareOffer) device.firmwareVersion = device.firmwareOffer->value(u"latest"_s).toString();
  device.firmwareOffer.reset();
  device.upgradeStartMs.reset();
  return QJsonObject{{u"status"_s, 3}, {u"rate"_s, 100}};
}

// One "/plug" operation on a device of the caller's account.
StandinAnswer operate(State& state, const QJsonObject& record, const QUrlQuery& query) {
  Device& device = simulated(state, record);
  settle(state, device);
  const QString api = query.queryItemValue(u"_api"_s);
  if (const auto scripted = device.nextApiAnswers.constFind(api); scripted != device.nextApiAnswers.cend()) {
    // Held, and with a code refused undone; held without one, done at once and answered late, as a
    // device whose answer is on its way when the app goes.
    const Device::SwitchAnswer answer = *scripted;
    device.nextApiAnswers.erase(scripted);
    StandinAnswer done = answer.code != 0 ? result(answer.code) : operate(state, record, query);
    done.delayMs = answer.delayMs;
    return done;
  }
  const bool needsOutlet = api == u"set_plug_status"_s || api.startsWith(u"plug_cntdown"_s) ||
                           api.startsWith(u"plug_timer"_s);
  int outlet = 0;
  if (needsOutlet) {
    if (!query.hasQueryItem(u"index"_s)) return result(4);
    const auto index = wholeNumber(query.queryItemValue(u"index"_s));
    if (!index || *index < 0 || *index >= device.outlets.size()) return result(5);
    outlet = *index;
  }
  if (api == u"get_plug_status"_s) return result(0, statusBody(device));
  if (api == u"set_plug_status"_s) {
    if (!query.hasQueryItem(u"status"_s)) return result(4);
    const auto status = wholeNumber(query.queryItemValue(u"status"_s));
    if (!status || (*status != 0 && *status != 1)) return result(5);
    const std::optional<Device::SwitchAnswer> scripted = std::exchange(device.nextSwitchAnswer, std::nullopt);
    StandinAnswer answer = result(scripted ? scripted->code : 0);
    if (scripted) answer.delayMs = scripted->delayMs;
    // A refused switch leaves the outlet as it was.
    if (!scripted || scripted->code == 0) switchOutlet(state, device, outlet, *status, u"app"_s);
    return answer;
  }
  if (api == u"plug_cntdown_get"_s) {
    const auto found = device.countdowns.constFind(outlet);
    if (found == device.countdowns.constEnd()) return result(11);
    return result(0, QJsonObject{{u"count"_s, found->count},
                                 {u"remain"_s, (found->endMs - state.nowMs() + 999) / 1000},
                                 {u"action"_s, found->action}});
  }
  if (api == u"plug_cntdown_add"_s) {
    if (!query.hasQueryItem(u"count"_s) || !query.hasQueryItem(u"action"_s)) return result(4);
    const auto count = wholeNumber(query.queryItemValue(u"count"_s));
    const auto action = wholeNumber(query.queryItemValue(u"action"_s));
    if (!count || *count < 1 || !action || (*action != 0 && *action != 1)) return result(5);
    if (device.countdowns.contains(outlet)) return result(7);
    device.countdowns.insert(outlet, Countdown{*count, *action, state.nowMs() + *count * 1000LL});
    return result(0);
  }
  if (api == u"plug_cntdown_del"_s) return result(device.countdowns.remove(outlet) ? 0 : 9);
  if (api.startsWith(u"plug_timer"_s) && !supportsTimers(record.value(u"model"_s).toString())) return result(1);
  if (api == u"plug_timer_get"_s) return result(0, QJsonObject{{u"timer"_s, device.timers.value(outlet)}});
  if (api == u"plug_timer_add"_s) {
    if (!query.hasQueryItem(u"timer"_s)) return result(4);
    const QJsonDocument timer = QJsonDocument::fromJson(query.queryItemValue(u"timer"_s, QUrl::FullyDecoded).toUtf8());
    if (!timer.isObject()) return result(5);
    QJsonObject entry = timer.object();
    QJsonArray& timers = device.timers[outlet];
    for (const QJsonValue& other : timers) {
      if (other[u"time"_s] == entry[u"time"_s] && other[u"repeat"_s] == entry[u"repeat"_s]) return result(12);
    }
    if (timers.size() >= kTimersPerOutlet) return result(8);
    entry.insert(u"timer_id"_s, device.nextTimerId++);
    timers.append(entry);
    return result(0);
  }
  if (api == u"plug_timer_del"_s || api == u"plug_timer_set"_s) {
    // Named by its id, or without one by its time and repeat exactly as stored.
    QJsonArray& timers = device.timers[outlet];
    const bool withId = query.hasQueryItem(u"timer_id"_s);
    for (qsizetype i = 0; i < timers.size(); ++i) {
      QJsonObject other = timers.at(i).toObject();
      const bool byId = withId && other.value(u"timer_id"_s).toInteger() == query.queryItemValue(u"timer_id"_s).toLongLong();
      const bool byTime = !withId &&
                          QString::number(other.value(u"time"_s).toInteger()) == query.queryItemValue(u"timer"_s) &&
                          QString::number(other.value(u"repeat"_s).toInteger()) == query.queryItemValue(u"repeat"_s);
      if (!byId && !byTime) continue;
      if (api == u"plug_timer_del"_s) {
        timers.removeAt(i);
        return result(0);
      }
      const auto enabled = wholeNumber(query.queryItemValue(u"enabled"_s));
      const auto action = wholeNumber(query.queryItemValue(u"action"_s));
      if (!enabled || (*enabled != 0 && *enabled != 1)) return result(5);
      if (withId) {
        // Named by its id, the timer takes the time and repeat the change carries, unless another
        // timer of the outlet has them.
        const auto time = wholeNumber(query.queryItemValue(u"timer"_s));
        const auto repeat = wholeNumber(query.queryItemValue(u"repeat"_s));
        if (!time || *time < 0 || *time >= 1440 || !repeat || *repeat < 0) return result(5);
        for (qsizetype j = 0; j < timers.size(); ++j) {
          if (j != i && timers.at(j)[u"time"_s].toInt() == *time && timers.at(j)[u"repeat"_s].toInt() == *repeat) {
            return result(12);
          }
        }
        other.insert(u"time"_s, *time);
        other.insert(u"repeat"_s, *repeat);
      }
      other.insert(u"enabled"_s, *enabled);
      if (action) other.insert(u"action"_s, *action);
      timers.replace(i, other);
      return result(0);
    }
    return result(9);
  }
  if (api == u"get_plug_electric"_s) {
    const Readings now = readingsOf(device);
    // Thousandths of volts, amperes and watts.
    QJsonObject readings{{u"vol"_s, now.millivolts}, {u"curr"_s, now.milliamperes}, {u"power"_s, now.watts * 1000}};
    if (hasSensor(device)) {
      readings.insert(u"temperature"_s, device.sensorDetached ? u"--"_s : u"24.5"_s);
      readings.insert(u"humidity"_s, device.sensorDetached ? u"--"_s : u"41"_s);
    }
    return result(0, readings);
  }
  if (api == u"get_plug_wifi"_s) return result(0, QJsonObject{{u"ssid"_s, device.ssid}});
  if (api == u"set_plug_led"_s || api == u"set_plug_dfltstat"_s) {
    const QString field = api == u"set_plug_led"_s ? u"enabled"_s : u"default"_s;
    if (!query.hasQueryItem(field)) return result(4);
    const auto value = wholeNumber(query.queryItemValue(field));
    if (api == u"set_plug_led"_s) {
      if (!value || (*value != 0 && *value != 1)) return result(5);
      device.led = int(*value);
    } else {
      if (!value || *value < 0 || *value > 2) return result(5);
      device.defaultStatus = int(*value);
    }
    return result(0);
  }
  if (api == u"plug_upgrade_status"_s) return result(0, upgradeStatusOf(state, device));
  if (api == u"get_plug_version"_s || api == u"get_plug_info"_s) {
    upgradeStatusOf(state, device);
    const QJsonValue version =
        device.firmwareVersion.isEmpty() ? record.value(u"version"_s) : QJsonValue(device.firmwareVersion);
    return result(0, QJsonObject{{u"version"_s, version}, {u"sn"_s, record.value(u"sn"_s)}});
  }
  return result(1);
}

// The device of the caller's account named by "sn": the answer when there is none to operate on.
std::optional<StandinAnswer> refusal(const State& state, const SeedAccountData& data, const QString& sn,
                                     qsizetype* position) {
  if (sn.isEmpty()) return result(4);
  *position = indexOfDevice(data, sn);
  if (*position < 0) return result(99);
  if (!data.devices.at(*position).toObject().value(u"isenable"_s).toBool() || state.offline.contains(sn)) {
    return jsonAnswer(504, QJsonObject{{u"error"_s, u"smartplug/device_offline"_s}});
  }
  return std::nullopt;
}

QString signatureOf(const QString& sn, const QString& time) {
  const QString separator = vn::platform::installSetting(u"hardware"_s, u"plug_sign_separator"_s);
  return QString::fromLatin1(QCryptographicHash::hash((sn + separator + time).toUtf8(), QCryptographicHash::Md5).toHex());
}

// A service route on a device the account does not own.
StandinAnswer notOwned() { return jsonAnswer(403, QJsonObject{{u"code"_s, 403}, {u"error"_s, u"smartplug/no_permission"_s}}); }

QUrlQuery formOf(const StandinRouteCall& call) { return QUrlQuery(QString::fromUtf8(call.request.body)); }

// Binding and unbinding a host to an outlet: the multipart fields "sn", "remoteid" and "index".
StandinAnswer bindHost(SeedAccountData& data, const StandinRouteCall& call, bool bind) {
  const auto fields = hostMultipartFields(call.request);
  if (!fields) return jsonAnswer(400, QJsonObject{{u"code"_s, 4}, {u"error"_s, u"smartplug/bad_form"_s}});
  QHash<QString, QString> form;
  for (const auto& [name, value] : *fields) form.insert(name, value);
  const qsizetype position = indexOfDevice(data, form.value(u"sn"_s));
  if (position < 0) return notOwned();
  const QString remoteId = form.value(u"remoteid"_s).trimmed();
  const auto index = wholeNumber(form.value(u"index"_s));
  if (remoteId.isEmpty() || !index || *index < 0) {
    return jsonAnswer(200, QJsonObject{{u"code"_s, 5},
                                       {u"error"_s, bind ? u"smartplug/bind_failed"_s : u"smartplug/unbind_failed"_s}});
  }
  QJsonObject record = data.devices.at(position).toObject();
  QJsonArray remotes;
  for (const QJsonValue& remote : record.value(u"remotes"_s).toArray()) {
    if (remote[u"number"_s].toInt(-1) != *index) remotes.append(remote);
  }
  QJsonArray ids;
  for (const QJsonValue& id : record.value(u"remote_ids"_s).toArray()) {
    if (id.toString() != remoteId) ids.append(id);
  }
  if (bind) {
    remotes.append(QJsonObject{{u"number"_s, *index}, {u"remote_id"_s, remoteId}});
    ids.append(remoteId);
  } else {
    // Still bound to another outlet of the device: the host stays in its list.
    for (const QJsonValue& remote : remotes) {
      if (remote[u"remote_id"_s].toString() == remoteId) {
        ids.append(remoteId);
        break;
      }
    }
  }
  record.insert(u"remotes"_s, remotes);
  record.insert(u"remote_ids"_s, ids);
  data.devices.replace(position, record);
  return jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
}

// The service path's last segment: the serial number, rule id or ICCID, decoded.
QString lastSegment(const StandinRouteCall& call, const QString& prefix) {
  return QUrl::fromPercentEncoding(call.request.path.mid(prefix.size()).toUtf8());
}

std::optional<QJsonObject> jsonBodyOf(const StandinRouteCall& call) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(call.request.body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

StandinAnswer serviceError(int code, const QString& error) {
  return jsonAnswer(200, QJsonObject{{u"code"_s, code}, {u"error"_s, error}});
}

// A limit save: the four keys of the lower limit (action type 1) or of the upper one (2) under
// the prefix "l"/"h" + unit; the other side keeps what was saved before.
StandinAnswer saveLimits(State& state, SeedAccountData& data, const StandinRouteCall& call, const QString& unit) {
  const auto body = jsonBodyOf(call);
  if (!body) return serviceError(4, u"smartplug/bad_body"_s);
  const qsizetype position = indexOfDevice(data, body->value(u"sn"_s).toString());
  if (position < 0) return notOwned();
  // Action type 1 is the lower limit, any other the upper one, as the device cloud reads it.
  const int actionType = body->value(u"action_type"_s).toInt();
  const QString side = (actionType == 1 ? u"l"_s : u"h"_s) + unit;
  const QStringList keys{side, side + u"_hystersis"_s, u"is_open_"_s + side, side + u"_trigger_type"_s};
  for (const QString& key : keys) {
    if (!body->contains(key)) return serviceError(4, u"smartplug/missing_"_s + key);
  }
  if (!body->value(side).isDouble() || !body->value(u"is_open_"_s + side).isBool()) {
    return serviceError(5, u"smartplug/invalid_"_s + side);
  }
  Device& device = simulated(state, data.devices.at(position).toObject());
  settle(state, device);
  std::optional<QJsonObject>& saved = unit == u"v"_s ? device.vdcProtect : device.currentProtect;
  QJsonObject limits = saved.value_or(unit == u"v"_s ? QJsonObject{{u"lv"_s, 190}, {u"lv_trigger_type"_s, 1},
                                                                    {u"hv"_s, 240}, {u"hv_trigger_type"_s, 1}}
                                                      : QJsonObject{{u"lc"_s, 0}, {u"lc_trigger_type"_s, 1},
                                                                    {u"hc"_s, 8}, {u"hc_trigger_type"_s, 1}});
  for (const QString& key : keys) limits.insert(key, body->value(key));
  saved = limits;
  checkProtection(state, device);
  return jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
}

// The scripted answer of a protection route for the device, used up by one call.
std::optional<Device::RouteAnswer> takeRouteAnswer(Device& device, const QString& route, const QString& method) {
  const auto found = device.routeAnswers.find(route);
  if (found == device.routeAnswers.end()) return std::nullopt;
  if (!found->method.isEmpty() && found->method != method) return std::nullopt;
  const Device::RouteAnswer answer = *found;
  if (found->times > 0 && --found->times == 0) device.routeAnswers.erase(found);
  return answer;
}

// The route's own answer, or the scripted one in its place, held as scripted.
template <typename Run>
StandinAnswer answerOf(const std::optional<Device::RouteAnswer>& scripted, Run run) {
  if (scripted && (scripted->status || !scripted->body.isUndefined())) {
    StandinAnswer answer;
    answer.status = scripted->status.value_or(200);
    if (scripted->body.isString()) {
      answer.headers.append({u"content-type"_s, u"application/json"_s});
      answer.body = scripted->body.toString().toUtf8();
    } else if (!scripted->body.isUndefined()) {
      answer = jsonAnswer(answer.status, scripted->body);
    }
    answer.delayMs = scripted->delayMs;
    return answer;
  }
  StandinAnswer answer = run();
  if (scripted) answer.delayMs = scripted->delayMs;
  return answer;
}

template <typename Add>
void registerProtectionRoutes(const Add& add, const std::shared_ptr<State>& state) {
  for (const QString& unit : {u"v"_s, u"c"_s}) {
    const QString path = unit == u"v"_s ? u"/smartplug/vdc-protect"_s : u"/smartplug/current-protect"_s;
    const QString route = unit == u"v"_s ? u"vdc-protect"_s : u"current-protect"_s;
    add(u"GET"_s, path + u"/*"_s, [state, unit, path, route](SeedAccountData& data, const StandinRouteCall& call) {
      const qsizetype position = indexOfDevice(data, lastSegment(call, path + u"/"_s));
      if (position < 0) return notOwned();
      Device& device = simulated(*state, data.devices.at(position).toObject());
      return answerOf(takeRouteAnswer(device, route, u"GET"_s), [&] {
        const std::optional<QJsonObject>& saved = unit == u"v"_s ? device.vdcProtect : device.currentProtect;
        if (!saved) return serviceError(404, u"smartplug/record_not_exist"_s);
        QJsonObject answer = *saved;
        answer.insert(u"code"_s, 0);
        return jsonAnswer(200, answer);
      });
    });
    add(u"POST"_s, path, [state, unit, route](SeedAccountData& data, const StandinRouteCall& call) {
      std::optional<Device::RouteAnswer> scripted;
      if (const auto body = jsonBodyOf(call)) {
        const qsizetype position = indexOfDevice(data, body->value(u"sn"_s).toString());
        if (position >= 0) {
          scripted = takeRouteAnswer(simulated(*state, data.devices.at(position).toObject()), route, u"POST"_s);
        }
      }
      return answerOf(scripted, [&] { return saveLimits(*state, data, call, unit); });
    });
  }
  add(u"GET"_s, u"/smartplug/power-protects/*"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    const qsizetype position = indexOfDevice(data, lastSegment(call, u"/smartplug/power-protects/"_s));
    if (position < 0) return notOwned();
    Device& device = simulated(*state, data.devices.at(position).toObject());
    return answerOf(takeRouteAnswer(device, u"power-protects"_s, u"GET"_s), [&] {
      return jsonAnswer(200, QJsonObject{{u"code"_s, 0},
                                         {u"power_protects"_s, device.strip ? device.powerRules : QJsonArray{}}});
    });
  });
  add(u"POST"_s, u"/smartplug/power-protect/*"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    const auto body = jsonBodyOf(call);
    if (!body) return serviceError(4, u"smartplug/bad_body"_s);
    const qsizetype position = indexOfDevice(data, body->value(u"sn"_s).toString());
    if (position < 0) return notOwned();
    Device& device = simulated(*state, data.devices.at(position).toObject());
    return answerOf(takeRouteAnswer(device, u"power-protect"_s, u"POST"_s), [&] {
      // Only a rule of this device: another device's id is as unknown as one that never was.
      const auto id = wholeNumber(lastSegment(call, u"/smartplug/power-protect/"_s));
      qsizetype index = -1;
      for (qsizetype i = 0; id && device.strip && i < device.powerRules.size(); ++i) {
        if (device.powerRules.at(i).toObject().value(u"id"_s).toInteger() == *id) index = i;
      }
      if (index < 0) return serviceError(404, u"smartplug/record_not_exist"_s);
      if (!body->value(u"power"_s).isDouble() || body->value(u"power"_s).toInt() <= 0) {
        return serviceError(5, u"smartplug/invalid_power"_s);
      }
      settle(*state, device);
      QJsonObject rule = device.powerRules.at(index).toObject();
      rule.insert(u"power"_s, body->value(u"power"_s).toInt());
      rule.insert(u"trigger_type"_s, body->value(u"trigger_type"_s).toInt(1));
      rule.insert(u"is_open"_s, body->value(u"is_open"_s).toBool(true));
      if (body->value(u"idxs"_s).isString()) rule.insert(u"idxs"_s, body->value(u"idxs"_s).toString());
      device.powerRules[index] = rule;
      checkProtection(*state, device);
      return jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
    });
  });
  // Pages of "limit" entries; "offset" is the page number from 1.
  add(u"GET"_s, u"/smartplug/alarm-logs/*"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    const QUrlQuery query(call.request.query);
    const qsizetype position = indexOfDevice(data, lastSegment(call, u"/smartplug/alarm-logs/"_s));
    if (position < 0) return notOwned();
    const auto page = wholeNumber(query.queryItemValue(u"offset"_s));
    const auto limit = wholeNumber(query.queryItemValue(u"limit"_s));
    if (!page || *page < 1 || !limit || *limit < 1) return serviceError(5, u"smartplug/invalid_page"_s);
    Device& device = simulated(*state, data.devices.at(position).toObject());
    settle(*state, device);
    QJsonArray logs;
    for (qsizetype i = qsizetype(*page - 1) * *limit; i < device.alarmLog.size() && logs.size() < *limit; ++i) {
      logs.append(device.alarmLog.at(i));
    }
    const qsizetype pages = (device.alarmLog.size() + *limit - 1) / *limit;
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0},
                                       {u"data"_s, QJsonObject{{u"alarm_logs"_s, logs},
                                                               {u"currentpage"_s, *page},
                                                               {u"totalpage"_s, static_cast<int>(pages)}}}});
  });
  // SIM cards: the account's devices that carry an "iccid".
  add(u"GET"_s, u"/smartplug/sim/status-list"_s, [state](SeedAccountData& data, const StandinRouteCall&) {
    seedLabelled(*state);
    QJsonArray cards;
    for (const QJsonValue& device : std::as_const(data.devices)) {
      const QString iccid = device[u"iccid"_s].toString();
      if (iccid.isEmpty()) continue;
      cards.append(QJsonObject{{u"sn"_s, device[u"sn"_s]}, {u"iccid"_s, iccid},
                               {u"activate_status"_s, simStatusOf(*state, iccid)}});
    }
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}, {u"iccid_statuses"_s, cards}});
  });
  add(u"GET"_s, u"/smartplug/sim/*"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    QString iccid = lastSegment(call, u"/smartplug/sim/"_s);
    if (!iccid.endsWith(u"/activate-status"_s)) return serviceError(404, u"smartplug/not_found"_s);
    iccid.chop(QStringLiteral("/activate-status").size());
    seedLabelled(*state);
    bool known = false;
    for (const QJsonValue& device : std::as_const(data.devices)) known |= device[u"iccid"_s].toString() == iccid;
    // A label scanned before the add asks about its card too.
    for (const QJsonObject& item : std::as_const(state->labelled)) known |= item.value(u"iccid"_s).toString() == iccid;
    if (!known || iccid.isEmpty()) return notOwned();
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}, {u"is_activated"_s, simStatusOf(*state, iccid) == 1}});
  });
  add(u"POST"_s, u"/smartplug/sim/activate"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    const auto body = jsonBodyOf(call);
    if (!body) return serviceError(4, u"smartplug/bad_body"_s);
    const QString sn = body->value(u"sn"_s).toString();
    const QString iccid = body->value(u"iccid"_s).toString();
    if (sn.isEmpty() || iccid.isEmpty()) return serviceError(4, u"smartplug/activate_sim_failed"_s);
    const qsizetype position = indexOfDevice(data, sn);
    QString cardOfDevice;
    if (position >= 0) {
      cardOfDevice = data.devices.at(position).toObject().value(u"iccid"_s).toString();
    } else {
      // A device being added over Bluetooth activates its card before it is bound.
      seedLabelled(*state);
      const auto item = state->labelled.constFind(sn);
      const QString owner = state->boundTo.value(sn);
      if (item == state->labelled.constEnd() || (!owner.isEmpty() && owner != data.account.userId)) return notOwned();
      cardOfDevice = item->value(u"iccid"_s).toString();
    }
    if (cardOfDevice != iccid) return serviceError(5, u"smartplug/sn_iccid_not_match"_s);
    const int status = simStatusOf(*state, iccid);
    if (status == 1) return serviceError(6, u"smartplug/sim_activated"_s);
    if (status != 2) {
      state->simStatus.insert(iccid, 2);
      state->simActivatingSinceMs.insert(iccid, state->nowMs());
    }
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
  });
}

void seedLabelled(State& state) {
  if (state.labelledSeeded) return;
  state.labelledSeeded = true;
  if (state.seed == nullptr) return;
  for (const QJsonObject& item : state.seed->unboundHardware()) {
    const QString sn = item.value(u"sn"_s).toString();
    state.labelled.insert(sn, item);
    state.boundTo.insert(sn, item.value(u"owner_id"_s).toVariant().toString());
    if (item.value(u"sim_active"_s).toBool()) state.simStatus.insert(item.value(u"iccid"_s).toString(), 1);
  }
}

// The device's own password ("pw" and 12 hex digits of the SHA-256 of its SN), as the add
// answers it: AES-CBC with PKCS#7 padding, the key the SN and the IV the user id, each padded at
// its end to 16 characters with [utils] aes_pad_filler; standard Base64. Empty when it fails.
QString devicePassword(const QString& sn) {
  return u"pw"_s + QString::fromLatin1(QCryptographicHash::hash(sn.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
}

QString encryptedDevicePassword(const QString& sn, const QString& userId) {
  const QString password = devicePassword(sn);
  const QString setting = vn::platform::installSetting(u"utils"_s, u"aes_pad_filler"_s);
  const QChar filler = setting.isEmpty() ? u'0' : setting.at(0);
  const auto padded = [filler](const QString& text) {
    return (text.size() >= 16 ? text : text + QString(16 - text.size(), filler)).toUtf8();
  };
  const QByteArray key = padded(sn);
  const QByteArray iv = padded(userId);
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                             : key.size() == 24 ? EVP_aes_192_cbc()
                             : key.size() == 32 ? EVP_aes_256_cbc()
                                                : nullptr;
  if (cipher == nullptr || iv.size() != 16) return {};
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) return {};
  const QByteArray plain = password.toUtf8();
  QByteArray out(plain.size() + EVP_CIPHER_block_size(cipher), Qt::Uninitialized);
  int written = 0;
  int last = 0;
  if (EVP_EncryptInit_ex(context.get(), cipher, nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                         reinterpret_cast<const unsigned char*>(iv.constData())) != 1 ||
      EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                        reinterpret_cast<const unsigned char*>(plain.constData()), int(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last) != 1) {
    return {};
  }
  out.resize(written + last);
  return QString::fromLatin1(out.toBase64());
}

// Adding a device by its label: "smart-plug/is-bind" tells who it is bound to, "smart-plug/add"
// binds it to the caller when the signature over the shared salt holds; from then on it is one of
// the account's devices ("wakeup/devices", the simulator, its SIM card).
template <typename Add>
void registerLabelBindRoutes(const Add& add, const std::shared_ptr<State>& state) {
  add(u"POST"_s, u"/smart-plug/is-bind"_s, [state](SeedAccountData&, const StandinRouteCall& call) {
    seedLabelled(*state);
    const auto fields = hostMultipartFields(call.request);
    if (!fields) return jsonAnswer(400, QJsonObject{{u"code"_s, 4}, {u"message"_s, u"smartplug/bad_form"_s}});
    if (state->nextIsBindAnswer) {
      const QJsonObject scripted = *std::exchange(state->nextIsBindAnswer, std::nullopt);
      return jsonAnswer(200, scripted);
    }
    QString sn;
    for (const auto& [name, value] : *fields) {
      if (name == u"sn"_s) sn = value.trimmed();
    }
    const auto item = state->labelled.constFind(sn.toUpper());
    if (sn.isEmpty() || item == state->labelled.constEnd()) {
      return jsonAnswer(200, QJsonObject{{u"code"_s, 3002}, {u"message"_s, u"smartplug/device_not_exist"_s}});
    }
    const QString owner = state->boundTo.value(item.key());
    QJsonObject answer{{u"sn"_s, item.key()},
                       {u"userid"_s, owner.isEmpty() ? 0 : owner.toLongLong()},
                       {u"is_bind"_s, owner.isEmpty() ? 0 : 1},
                       {u"iccid"_s, item->value(u"iccid"_s)},
                       {u"imei"_s, item->value(u"imei"_s)},
                       {u"model"_s, item->value(u"model"_s)}};
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}, {u"message"_s, u"ok"_s}, {u"data"_s, answer}});
  });
  add(u"GET"_s, u"/smart-plug/add"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    seedLabelled(*state);
    const QUrlQuery query(call.request.query);
    const QString sn = query.queryItemValue(u"sn"_s, QUrl::FullyDecoded);
    const QString name = query.queryItemValue(u"name"_s, QUrl::FullyDecoded);
    const QString salt = vn::platform::installSetting(u"add_device"_s, u"bind_sign_salt"_s);
    const QString expected =
        QString::fromLatin1(QCryptographicHash::hash((salt + sn + salt).toUtf8(), QCryptographicHash::Md5).toHex());
    if (sn.isEmpty() || name.isEmpty()) return jsonAnswer(200, QJsonObject{{u"code"_s, 4}, {u"message"_s, u"smartplug/missing_parameter"_s}});
    if (salt.isEmpty() || query.queryItemValue(u"sign"_s) != expected) {
      return jsonAnswer(200, QJsonObject{{u"code"_s, 3}, {u"message"_s, u"smartplug/sign_error"_s}});
    }
    const auto item = state->labelled.constFind(sn);
    if (item == state->labelled.constEnd()) {
      return jsonAnswer(200, QJsonObject{{u"code"_s, 3002}, {u"message"_s, u"smartplug/device_not_exist"_s}});
    }
    const QString owner = state->boundTo.value(sn);
    const QString caller = data.account.userId;
    if (!owner.isEmpty() && owner != caller) {
      return jsonAnswer(200, QJsonObject{{u"code"_s, 99}, {u"message"_s, u"smartplug/bound_by_other"_s}});
    }
    const QString model = item->value(u"model"_s).toString();
    // Added over Bluetooth ("is_scan_code" "0"), the device is offline until it was given its
    // cloud settings ("hardware.client_init").
    const bool overBluetooth = query.queryItemValue(u"is_scan_code"_s) == u"0"_s;
    if (indexOfDevice(data, sn) < 0) {
      const bool strip = model.trimmed().toUpper().startsWith(u"J7"_s);
      data.devices.append(QJsonObject{
          {u"device_id"_s, 7100 + static_cast<qint64>(qHash(sn) % 800)}, {u"device_type"_s, u"smart_plug"_s},
          {u"hardware_type"_s, model}, {u"isenable"_s, !overBluetooth}, {u"ispowerboard"_s, strip},
          {u"model"_s, model}, {u"version"_s, u"1.0.0"_s}, {u"name"_s, name}, {u"description"_s, QString()},
          {u"outletcount"_s, strip ? 4 : 1}, {u"service_type"_s, 0}, {u"sn"_s, sn}, {u"type"_s, 5},
          {u"iccid"_s, item->value(u"iccid"_s)}, {u"imei"_s, item->value(u"imei"_s)},
          {u"remote_ids"_s, QJsonArray()}, {u"remotes"_s, QJsonArray()}, {u"delays"_s, QJsonArray()},
          {u"memos"_s, QJsonArray()}, {u"owner_id"_s, caller},
          {u"create_time"_s, QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s)}});
    }
    state->boundTo.insert(sn, caller);
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0},
                                       {u"message"_s, u"ok"_s},
                                       {u"datas"_s, QJsonObject{{u"server"_s, u"127.0.0.1"_s},
                                                                {u"port"_s, u"18443"_s},
                                                                {u"model"_s, model},
                                                                {u"password"_s, encryptedDevicePassword(sn, caller)}}}});
  });
}

}  // namespace hardware_sim

void registerHardwareRoutes(StandinRoutes& routes, const std::shared_ptr<HostRoutesState>& hosts,
                            const QString& pushControl) {
  using namespace hardware_sim;
  auto state = std::make_shared<State>();
  state->seed = hosts->seed();
  routes.addResetHook([state] { state->reset(); });
  if (!pushControl.isEmpty()) {
    state->push = std::make_shared<HardwarePushLink>(pushControl);
    // Countdowns and timers end on the wall clock, not at the next request: a device pushes its
    // switch when it happens, as a real one does.
    auto* ticker = new QTimer(state->push.get());
    QObject::connect(ticker, &QTimer::timeout, ticker, [weak = std::weak_ptr<State>(state)] {
      if (const auto alive = weak.lock()) {
        for (Device& device : alive->devices) settle(*alive, device);
      }
    });
    ticker->start(1000);
  }
  // The device a control command names by "sn"; one not yet in use is taken from the account
  // "userid" names. None when neither holds it.
  const auto commanded = [state, hosts](const QJsonObject& request) -> Device* {
    const QString sn = request.value(u"sn"_s).toString();
    auto found = state->devices.find(sn);
    const QString userId = request.value(u"userid"_s).toVariant().toString();
    if (found == state->devices.end() && !userId.isEmpty()) {
      const SeedAccountData& data = hosts->dataOf(userId);
      const qsizetype position = indexOfDevice(data, sn);
      if (position >= 0) return &simulated(*state, data.devices.at(position).toObject());
    }
    return found == state->devices.end() ? nullptr : &*found;
  };
  const auto commandRefused = [](const QString& error) { return QJsonObject{{u"ok"_s, false}, {u"error"_s, error}}; };
  routes.addCommand(u"hardware.push"_s, [state, commanded, commandRefused](const QJsonObject& request,
                                                                     const QHash<QString, quint16>&) {
    Device* device = commanded(request);
    if (device == nullptr) return commandRefused(u"no such device in use"_s);
    if (!state->push) return commandRefused(u"no push control socket was given"_s);
    settle(*state, *device);
    pushState(*state, *device);
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"hardware.switch"_s, [state, commanded, commandRefused](const QJsonObject& request,
                                                                       const QHash<QString, quint16>&) {
    Device* device = commanded(request);
    if (device == nullptr) return commandRefused(u"no such device in use"_s);
    const QJsonValue outlet = request.value(u"outlet"_s);
    const QJsonValue status = request.value(u"status"_s);
    if (!outlet.isDouble() || outlet.toDouble() != outlet.toInt() || outlet.toInt() < 0 ||
        outlet.toInt() >= device->outlets.size()) {
      return commandRefused(u"outlet must be a number from 0 to %1"_s.arg(device->outlets.size() - 1));
    }
    if (!status.isDouble() || (status.toDouble() != 0 && status.toDouble() != 1)) {
      return commandRefused(u"status must be 0 or 1"_s);
    }
    // A device that cannot be reached cannot tell anyone that it switched.
    if (!device->enabled || state->offline.contains(device->sn)) return commandRefused(u"the device is offline"_s);
    settle(*state, *device);
    switchOutlet(*state, *device, outlet.toInt(), status.toInt(), u"button"_s);
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"hardware.clock"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const double seconds = request.value(u"seconds"_s).toDouble(-1);
    if (seconds < 0) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"seconds must be a number from 0"_s}};
    state->clockOffsetMs += static_cast<qint64>(seconds * 1000);
    for (Device& device : state->devices) settle(*state, device);
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"hardware.devices"_s, [hosts, state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString userId = request.value(u"userid"_s).toVariant().toString();
    if (userId.isEmpty() || !request.value(u"devices"_s).isArray()) {
      return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"userid and a devices list are needed"_s}};
    }
    hosts->dataOf(userId).devices = request.value(u"devices"_s).toArray();
    state->devices.clear();
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"hardware.offline"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString sn = request.value(u"sn"_s).toString();
    if (sn.isEmpty()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"sn missing"_s}};
    if (request.value(u"offline"_s).toBool(true)) {
      state->offline.insert(sn);
    } else {
      state->offline.remove(sn);
    }
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"hardware.state"_s, [state, hosts, commanded, commandRefused](const QJsonObject& request,
                                                                             const QHash<QString, quint16>&) {
    Device* found = commanded(request);
    if (found == nullptr) return commandRefused(u"no such device in use"_s);
    // The number of outlets the device has and its record claims from now on ("wakeup/devices"
    // shows it at the next load): outlets beyond it go with their countdowns and timers, new
    // ones start off.
    const QJsonValue outletCount = request.value(u"outletcount"_s);
    const QString userId = request.value(u"userid"_s).toVariant().toString();
    if (!outletCount.isUndefined()) {
      if (!outletCount.isDouble() || outletCount.toDouble() != outletCount.toInt() || outletCount.toInt() < 1 ||
          outletCount.toInt() > kMaxSimulatedOutlets) {
        return commandRefused(u"outletcount must be a whole number from 1 to %1"_s.arg(kMaxSimulatedOutlets));
      }
      if (userId.isEmpty() || indexOfDevice(hosts->dataOf(userId), found->sn) < 0) {
        return commandRefused(u"outletcount needs the userid of the account holding the device"_s);
      }
    }
    if (request.contains(u"led"_s)) {
      const QJsonValue led = request.value(u"led"_s);
      if (!led.isDouble() || (led.toDouble() != 0 && led.toDouble() != 1)) return commandRefused(u"led must be 0 or 1"_s);
      found->led = led.toInt();
    }
    // Readings the device measures from now on: the line "voltage" (V) and the "current" (A) its
    // switched-on outlets draw. Limits act on them at once.
    const QJsonValue voltage = request.value(u"voltage"_s);
    const QJsonValue current = request.value(u"current"_s);
    if (!voltage.isUndefined() && (!voltage.isDouble() || voltage.toDouble() < 0 || voltage.toDouble() > 1000)) {
      return commandRefused(u"voltage must be a number of volts from 0 to 1000"_s);
    }
    if (!current.isUndefined() && (!current.isDouble() || current.toDouble() < 0 || current.toDouble() > 100)) {
      return commandRefused(u"current must be a number of amperes from 0 to 100"_s);
    }
    const QJsonValue sensor = request.value(u"sensor"_s);
    const QJsonValue sensorModel = request.value(u"sensorModel"_s);
    if (!sensor.isUndefined() && !sensor.isBool()) return commandRefused(u"sensor must be true or false"_s);
    if (!sensorModel.isUndefined() && !sensorModel.isString()) return commandRefused(u"sensorModel must be a text"_s);
    settle(*state, *found);
    if (outletCount.isDouble()) {
      const int count = outletCount.toInt();
      found->outlets.resize(count, 0);
      for (auto it = found->countdowns.begin(); it != found->countdowns.end();) {
        it = it.key() >= count ? found->countdowns.erase(it) : std::next(it);
      }
      for (auto it = found->timers.begin(); it != found->timers.end();) {
        it = it.key() >= count ? found->timers.erase(it) : std::next(it);
      }
      SeedAccountData& data = hosts->dataOf(userId);
      const qsizetype position = indexOfDevice(data, found->sn);
      QJsonObject record = data.devices.at(position).toObject();
      record.insert(u"outletcount"_s, count);
      data.devices.replace(position, record);
    }
    if (sensorModel.isString()) found->sensorModel = sensorModel.toString();
    if (sensor.isBool() && found->sensorDetached == sensor.toBool()) {
      found->sensorDetached = !sensor.toBool();
      pushState(*state, *found);
    }
    if (voltage.isDouble()) found->lineMillivolts = qRound(voltage.toDouble() * 1000);
    if (current.isDouble()) found->drawMilliamperes = qRound(current.toDouble() * 1000);
    if (voltage.isDouble() || current.isDouble()) {
      pushState(*state, *found);
      checkProtection(*state, *found);
    }
    QJsonArray outlets;
    for (int status : found->outlets) outlets.append(status);
    QJsonArray timers;
    for (qsizetype i = 0; i < found->outlets.size(); ++i) timers.append(found->timers.value(int(i)));
    return QJsonObject{{u"ok"_s, true}, {u"outlets"_s, outlets}, {u"timers"_s, timers},
                       {u"switchLog"_s, found->switchLog}, {u"nowMs"_s, state->nowMs()}};
  });
  // A countdown set on the device itself (as its own button or another app would): the outlet
  // (from 0) switches on ("action" 1) or off (0) after "seconds"; 0 seconds ends a running one.
  routes.addCommand(u"hardware.countdown"_s, [state, commanded, commandRefused](const QJsonObject& request,
                                                                          const QHash<QString, quint16>&) {
    Device* device = commanded(request);
    if (device == nullptr) return commandRefused(u"no such device in use"_s);
    const QJsonValue outlet = request.value(u"outlet"_s);
    const QJsonValue seconds = request.value(u"seconds"_s);
    const QJsonValue action = request.value(u"action"_s);
    if (!outlet.isDouble() || outlet.toInt(-1) < 0 || outlet.toInt(-1) >= device->outlets.size()) {
      return commandRefused(u"outlet must be one of the device's, from 0"_s);
    }
    if (!seconds.isDouble() || seconds.toInt(-1) < 0 || seconds.toInt(-1) > 86400) {
      return commandRefused(u"seconds must be a whole number from 0 to 86400"_s);
    }
    if (!action.isDouble() || (action.toInt(-1) != 0 && action.toInt(-1) != 1)) {
      return commandRefused(u"action must be 0 (off) or 1 (on)"_s);
    }
    settle(*state, *device);
    if (seconds.toInt() == 0) {
      device->countdowns.remove(outlet.toInt());
    } else {
      device->countdowns.insert(outlet.toInt(),
                                Countdown{seconds.toInt(), action.toInt(), state->nowMs() + seconds.toInt() * 1000LL});
    }
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"hardware.firmware"_s, [commanded, commandRefused](const QJsonObject& request,
                                                                   const QHash<QString, quint16>&) {
    Device* device = commanded(request);
    if (device == nullptr) return commandRefused(u"no such device in use"_s);
    bool flagsOnly = false;
    for (const auto& [key, flag] : {std::pair{u"cur_ver_temperature_humidity_func"_s, &Device::tempHumCurrent},
                                    std::pair{u"next_ver_temperature_humidity_func"_s, &Device::tempHumNext}}) {
      const QJsonValue value = request.value(key);
      if (value.isUndefined()) continue;
      if (!value.isBool()) return commandRefused(key + u" must be true or false"_s);
      device->*flag = value.toBool();
      flagsOnly = !request.contains(u"latest"_s);
    }
    // Flags alone leave the offered release as it is.
    if (flagsOnly) return QJsonObject{{u"ok"_s, true}};
    const QString latest = request.value(u"latest"_s).toString().trimmed();
    if (latest.isEmpty()) {
      device->firmwareOffer.reset();
      return QJsonObject{{u"ok"_s, true}};
    }
    device->firmwareOffer = QJsonObject{{u"latest"_s, latest},
                                        {u"description"_s, request.value(u"description"_s).toString()},
                                        {u"md5"_s, request.value(u"md5"_s).toString()},
                                        {u"isforce"_s, request.value(u"isforce"_s).toBool() ? 1 : 0}};
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"hardware.answer"_s, [commanded, commandRefused](const QJsonObject& request,
                                                                 const QHash<QString, quint16>&) {
    Device* device = commanded(request);
    if (device == nullptr) return commandRefused(u"no such device in use"_s);
    const QJsonValue delay = request.value(u"delayMs"_s);
    const QJsonValue code = request.value(u"code"_s);
    if (!delay.isDouble() || delay.toDouble() != delay.toInt() || delay.toInt() < 0 || delay.toInt() > 60000) {
      return commandRefused(u"delayMs must be a number from 0 to 60000"_s);
    }
    if (!code.isUndefined() && (!code.isDouble() || code.toDouble() != code.toInt())) {
      return commandRefused(u"code must be a whole number"_s);
    }
    if (request.contains(u"route"_s)) {
      // A protection route's next answers: held, and with a status or a body, replaced.
      static const QStringList kRoutes{u"vdc-protect"_s, u"current-protect"_s, u"power-protects"_s,
                                       u"power-protect"_s};
      const QString route = request.value(u"route"_s).toString();
      if (!kRoutes.contains(route)) return commandRefused(u"route must be one of "_s + kRoutes.join(u", "_s));
      const QJsonValue status = request.value(u"status"_s);
      const QJsonValue times = request.value(u"times"_s);
      if (!status.isUndefined() && (!status.isDouble() || status.toInt() < 100 || status.toInt() > 599)) {
        return commandRefused(u"status must be an HTTP status"_s);
      }
      if (!times.isUndefined() && (!times.isDouble() || times.toInt() < 1)) {
        return commandRefused(u"times must be a number from 1"_s);
      }
      Device::RouteAnswer answer;
      answer.method = request.value(u"method"_s).toString().toUpper();
      answer.delayMs = delay.toInt();
      if (status.isDouble()) answer.status = status.toInt();
      answer.body = request.value(u"body"_s);
      answer.times = times.toInt(1);
      device->routeAnswers.insert(route, answer);
      return QJsonObject{{u"ok"_s, true}};
    }
    if (request.contains(u"api"_s)) {
      const QString api = request.value(u"api"_s).toString();
      if (api.isEmpty() || api == u"set_plug_status"_s) return commandRefused(u"api must name a device API other than the switch"_s);
      device->nextApiAnswers.insert(api, Device::SwitchAnswer{delay.toInt(), code.toInt(0)});
      return QJsonObject{{u"ok"_s, true}};
    }
    device->nextSwitchAnswer = Device::SwitchAnswer{delay.toInt(), code.toInt(0)};
    return QJsonObject{{u"ok"_s, true}};
  });
  using Route = std::function<StandinAnswer(SeedAccountData&, const StandinRouteCall&)>;
  const auto add = [&](const QString& method, const QString& path, Route route) {
    routes.add(method, path, [hosts, route](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
      const auto account = hosts->account(call);
      if (const auto* refused = std::get_if<StandinAnswer>(&account)) return *refused;
      return route(*std::get<SeedAccountData*>(account), call);
    });
  };
  add(u"GET"_s, u"/plug"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    const QUrlQuery query(call.request.query);
    qsizetype position = -1;
    if (auto refused = refusal(*state, data, query.queryItemValue(u"sn"_s), &position)) return *refused;
    return operate(*state, data.devices.at(position).toObject(), query);
  });
  add(u"GET"_s, u"/plug/"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    const QUrlQuery query(call.request.query);
    const QString sn = query.queryItemValue(u"sn"_s);
    const QString time = query.queryItemValue(u"time"_s);
    if (time.isEmpty() || !query.hasQueryItem(u"key"_s)) return result(4);
    if (query.queryItemValue(u"key"_s) != signatureOf(sn, time)) return result(3);
    qsizetype position = -1;
    if (auto refused = refusal(*state, data, sn, &position)) return *refused;
    if (query.queryItemValue(u"_api"_s) == u"plug_upgrade"_s) {
      // The device fetches addr:port/path and checks its MD5: a package other than the offered one
      // (or none offered) fails at the first status read.
      Device& device = simulated(*state, data.devices.at(position).toObject());
      settle(*state, device);
      for (const QString& field : {u"addr"_s, u"path"_s, u"md5"_s, u"ver"_s}) {
        if (!query.hasQueryItem(field)) return result(4);
      }
      const bool offered = device.firmwareOffer.has_value();
      device.upgradeFails = !offered ||
                            query.queryItemValue(u"md5"_s) != device.firmwareOffer->value(u"md5"_s).toString() ||
                            !query.queryItemValue(u"path"_s, QUrl::FullyDecoded).startsWith(u"/downloads/firmware/"_s);
      device.upgradeStartMs = state->nowMs();
      return result(0);
    }
    return operate(*state, data.devices.at(position).toObject(), query);
  });
  // Every outlet at once: each switch is logged, one status is pushed; the scripted next switch
  // answer ("hardware.answer") holds or refuses this one as well.
  add(u"POST"_s, u"/smartplug/all-switch/*"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    const QString rest = lastSegment(call, u"/smartplug/all-switch/"_s);
    const qsizetype slash = rest.lastIndexOf(u'/');
    const QString sn = slash > 0 ? rest.left(slash) : QString();
    const QString verb = slash > 0 ? rest.mid(slash + 1) : QString();
    if (verb != u"open"_s && verb != u"close"_s) return serviceError(404, u"smartplug/not_found"_s);
    const qsizetype position = indexOfDevice(data, sn);
    if (position < 0) return notOwned();
    if (!data.devices.at(position).toObject().value(u"isenable"_s).toBool() || state->offline.contains(sn)) {
      return serviceError(5, u"smartplug/not_online"_s);
    }
    Device& device = simulated(*state, data.devices.at(position).toObject());
    settle(*state, device);
    const std::optional<Device::SwitchAnswer> scripted = std::exchange(device.nextSwitchAnswer, std::nullopt);
    StandinAnswer answer = scripted && scripted->code != 0
                               ? serviceError(int(scripted->code),
                                              verb == u"open"_s ? u"smartplug/open_all_failed"_s
                                                                : u"smartplug/close_all_failed"_s)
                               : jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
    if (scripted) answer.delayMs = scripted->delayMs;
    if (scripted && scripted->code != 0) return answer;
    const int status = verb == u"open"_s ? 1 : 0;
    for (int outlet = 0; outlet < device.outlets.size(); ++outlet) switchOutlet(*state, device, outlet, status, u"app"_s, false);
    pushState(*state, device);
    return answer;
  });
  add(u"GET"_s, u"/smart-plug/get-status-logs"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    const QUrlQuery query(call.request.query);
    const qsizetype position = indexOfDevice(data, query.queryItemValue(u"sn"_s));
    if (position < 0) return notOwned();
    const auto page = wholeNumber(query.queryItemValue(u"page"_s));
    if (!page || *page < 1) return jsonAnswer(200, QJsonObject{{u"code"_s, 5}});
    Device& device = simulated(*state, data.devices.at(position).toObject());
    settle(*state, device);
    constexpr int kPageSize = 20;
    QJsonArray logs;
    for (qsizetype i = (*page - 1) * kPageSize; i < device.switchLog.size() && logs.size() < kPageSize; ++i) {
      logs.append(device.switchLog.at(i));
    }
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0},
                                       {u"data"_s, QJsonObject{{u"logs"_s, logs}, {u"count"_s, device.switchLog.size()}}}});
  });
  // One day's statistics, fixed per serial number, date and outlet (watt-hours in "powerconsume").
  add(u"GET"_s, u"/smart-plug/get-electric"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    const QUrlQuery query(call.request.query);
    const QString sn = query.queryItemValue(u"sn"_s);
    const QString date = query.queryItemValue(u"date"_s);
    const qsizetype position = indexOfDevice(data, sn);
    if (position < 0) return notOwned();
    if (date.isEmpty()) return jsonAnswer(200, QJsonObject{{u"code"_s, 5}});
    const Device& device = simulated(*state, data.devices.at(position).toObject());
    QJsonObject total = dayFigures(sn, date, -1);
    if (query.queryItemValue(u"isall"_s) == u"1"_s) {
      QJsonArray sub;
      for (int outlet = 0; outlet < device.outlets.size(); ++outlet) {
        QJsonObject entry = dayFigures(sn, date, outlet);
        // The app numbers an outlet's record as its tab: 0 is the whole device, n is Sn.
        entry.insert(u"index"_s, outlet + 1);
        sub.append(entry);
      }
      total.insert(u"sub"_s, sub);
    }
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}, {u"data"_s, total}});
  });
  // The web console's chart page and its pictures, drawn from the same day figures as the day
  // statistics above, for a device of the caller's account.
  routes.add(u"GET"_s, u"/subs/vncc-mobile-web/chart.html"_s, [](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    StandinAnswer answer;
    answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
    answer.headers.append({u"Cache-Control"_s, u"no-store"_s});
    answer.body = chart_pages::pageHtml();
    return answer;
  });
  add(u"GET"_s, u"/subs/vncc-mobile-web/chart.svg"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    QString raw = QUrlQuery(call.request.query).queryItemValue(u"sn"_s, QUrl::FullyEncoded);
    raw.replace(u'+', u' ');
    const QString sn = QUrl::fromPercentEncoding(raw.toUtf8());
    const qsizetype position = indexOfDevice(data, sn);
    if (position < 0) {
      call.log.append(QJsonObject{{u"route"_s, u"chart_page"_s}, {u"sn"_s, sn}, {u"refused"_s, u"not_owned"_s}});
      return notOwned();
    }
    simulated(*state, data.devices.at(position).toObject());
    chart_pages::History history;
    history.dayWattHours = [sn](const QDate& day, int index) {
      return dayFigures(sn, day.toString(u"yyyy-MM-dd"_s), index - 1).value(u"powerconsume"_s).toInt();
    };
    history.volts = [sn](const QDate& day, int hour) { return voltsAt(sn, day, hour); };
    return chart_pages::picture(call, sn, history);
  });
  add(u"POST"_s, u"/smart-plug/bind"_s,
      [](SeedAccountData& data, const StandinRouteCall& call) { return bindHost(data, call, true); });
  add(u"POST"_s, u"/smart-plug/unbind"_s,
      [](SeedAccountData& data, const StandinRouteCall& call) { return bindHost(data, call, false); });
  add(u"GET"_s, u"/smart-plug/rename"_s, [](SeedAccountData& data, const StandinRouteCall& call) {
    const QUrlQuery query(call.request.query);
    const qsizetype position = indexOfDevice(data, query.queryItemValue(u"sn"_s));
    if (position < 0) return notOwned();
    QJsonObject record = data.devices.at(position).toObject();
    for (const QString& key : {u"name"_s, u"description"_s}) {
      if (query.hasQueryItem(key)) record.insert(key, query.queryItemValue(key, QUrl::FullyDecoded));
    }
    data.devices.replace(position, record);
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
  });
  // The release offered for the device at the version it reports: none unless "hardware.firmware"
  // set one and the device does not run it yet.
  add(u"GET"_s, u"/smart-plug/upgrade"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    const QUrlQuery query(call.request.query);
    const QString sn = query.queryItemValue(u"sn"_s);
    const qsizetype position = indexOfDevice(data, sn);
    if (position < 0) return notOwned();
    Device& device = simulated(*state, data.devices.at(position).toObject());
    QString version = query.queryItemValue(u"version"_s);
    if (version.startsWith(u'v', Qt::CaseInsensitive)) version.remove(0, 1);
    const QString latest = device.firmwareOffer ? device.firmwareOffer->value(u"latest"_s).toString() : QString();
    const QJsonObject functions{{u"cur_ver_temperature_humidity_func"_s, device.tempHumCurrent},
                                {u"next_ver_temperature_humidity_func"_s, device.tempHumNext}};
    if (!device.firmwareOffer || latest == version) {
      QJsonObject none = functions;
      none.insert(u"isupgrade"_s, 0);
      return jsonAnswer(200, QJsonObject{{u"code"_s, 0}, {u"data"_s, none}});
    }
    QJsonObject offer = *device.firmwareOffer;
    for (auto it = functions.begin(); it != functions.end(); ++it) offer.insert(it.key(), it.value());
    offer.insert(u"isupgrade"_s, 1);
    QString authority = u"127.0.0.1"_s;
    for (const auto& [name, value] : call.request.headers) {
      if (name == u"host"_s) authority = value;
    }
    offer.insert(u"downloadurl"_s, QString(u"http://"_s + authority + u"/downloads/firmware/"_s + sn + u"-"_s + latest + u".bin"_s));
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}, {u"data"_s, offer}});
  });
  // The sensor model configured for the device: "" until "hardware.state" "sensorModel" set one.
  add(u"GET"_s, u"/smartplug/temperature-humidity/config/*"_s, [state](SeedAccountData& data, const StandinRouteCall& call) {
    const QString sn = QUrl::fromPercentEncoding(call.request.path.section(u'/', -1).toUtf8());
    const qsizetype position = indexOfDevice(data, sn);
    if (position < 0) return notOwned();
    const Device& device = simulated(*state, data.devices.at(position).toObject());
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}, {u"model"_s, device.sensorModel}});
  });
  // Deleting a device takes it off the account: "wakeup/devices" no longer lists it.
  add(u"POST"_s, u"/smart-plug/delete"_s, [](SeedAccountData& data, const StandinRouteCall& call) {
    const qsizetype position = indexOfDevice(data, formOf(call).queryItemValue(u"sn"_s));
    if (position < 0) return notOwned();
    data.devices.removeAt(position);
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
  });
  add(u"POST"_s, u"/smart-plug/set-socket-memo"_s, [](SeedAccountData& data, const StandinRouteCall& call) {
    const QUrlQuery form = formOf(call);
    const qsizetype position = indexOfDevice(data, form.queryItemValue(u"sn"_s));
    const auto index = wholeNumber(form.queryItemValue(u"index"_s));
    if (position < 0) return notOwned();
    if (!index || *index < 0) return jsonAnswer(200, QJsonObject{{u"code"_s, 5}});
    QJsonObject record = data.devices.at(position).toObject();
    QJsonArray memos;
    for (const QJsonValue& memo : record.value(u"memos"_s).toArray()) {
      if (memo[u"number"_s].toInt(-1) != *index) memos.append(memo);
    }
    memos.append(QJsonObject{{u"number"_s, *index}, {u"name"_s, form.queryItemValue(u"memo"_s, QUrl::FullyDecoded)}});
    record.insert(u"memos"_s, memos);
    data.devices.replace(position, record);
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
  });
  // The outlet's shutdown delay in seconds (0 to 86400), which "wakeup/devices" shows at the next
  // load. A serial number the account has no device for answers code 3002, as the service does.
  add(u"POST"_s, u"/smart-plug/set-delay"_s, [](SeedAccountData& data, const StandinRouteCall& call) {
    const QUrlQuery form = formOf(call);
    const qsizetype position = indexOfDevice(data, form.queryItemValue(u"sn"_s));
    if (position < 0) return jsonAnswer(200, QJsonObject{{u"code"_s, 3002}, {u"error"_s, u"smartplug/device_not_exist"_s}});
    const auto index = wholeNumber(form.queryItemValue(u"index"_s));
    const auto delay = wholeNumber(form.queryItemValue(u"delay"_s));
    if (!index || *index < 0 || !delay || *delay < 0 || *delay > 86'400) {
      return jsonAnswer(200, QJsonObject{{u"code"_s, 5}, {u"error"_s, u"smartplug/set_delay_failed"_s}});
    }
    QJsonObject record = data.devices.at(position).toObject();
    QJsonArray delays;
    for (const QJsonValue& entry : record.value(u"delays"_s).toArray()) {
      if (entry[u"number"_s].toInt(-1) != *index) delays.append(entry);
    }
    delays.append(QJsonObject{{u"number"_s, *index}, {u"delay"_s, *delay}});
    record.insert(u"delays"_s, delays);
    data.devices.replace(position, record);
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}});
  });
  registerProtectionRoutes(add, state);
  registerLabelBindRoutes(add, state);
  routes.addCommand(u"hardware.sim_fail"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString iccid = request.value(u"iccid"_s).toString();
    if (iccid.isEmpty()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"iccid is needed"_s}};
    state->simFails.insert(iccid);
    state->simActivatingSinceMs.remove(iccid);
    state->simStatus.insert(iccid, 3);
    return QJsonObject{{u"ok"_s, true}};
  });
  // The Bluetooth stand-in asks about a device's card, and reports the cloud settings a device
  // was given: the right user name and password put a device added over Bluetooth online.
  routes.addCommand(u"hardware.sim_status"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString iccid = request.value(u"iccid"_s).toString();
    if (iccid.isEmpty()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"iccid is needed"_s}};
    seedLabelled(*state);
    return QJsonObject{{u"ok"_s, true}, {u"status"_s, simStatusOf(*state, iccid)}};
  });
  routes.addCommand(u"hardware.client_init"_s, [state, hosts](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString sn = request.value(u"sn"_s).toString();
    const QString owner = state->boundTo.value(sn);
    if (sn.isEmpty() || owner.isEmpty()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"the device is bound to no account"_s}};
    const QString expected = devicePassword(sn);
    if (request.value(u"username"_s).toString() != sn || request.value(u"password"_s).toString() != expected) {
      return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"the device was given wrong credentials"_s}};
    }
    SeedAccountData& data = hosts->dataOf(owner);
    const qsizetype position = indexOfDevice(data, sn);
    if (position < 0) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"the device is not on the account"_s}};
    QJsonObject record = data.devices.at(position).toObject();
    record.insert(u"isenable"_s, true);
    data.devices.replace(position, record);
    state->offline.remove(sn);
    return QJsonObject{{u"ok"_s, true}, {u"online"_s, true}};
  });
  routes.addCommand(u"hardware.is_bind_answer"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    if (!request.value(u"code"_s).isDouble()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"code must be a number"_s}};
    state->nextIsBindAnswer = QJsonObject{{u"code"_s, request.value(u"code"_s)}, {u"message"_s, request.value(u"message"_s)}};
    return QJsonObject{{u"ok"_s, true}};
  });
}

}  // namespace vn::backend
