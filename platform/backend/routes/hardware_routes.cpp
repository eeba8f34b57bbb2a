// A smart-device simulator per account, seeded from the account's "hardware": the device endpoint
// "/plug" (outlet states, countdowns on the wall clock, timers), its signed form "plug/", and
// renaming, outlet remarks and host binding, which "wakeup/devices" shows at the next load. Answers carry the
// device's result codes: 0 done, 1 no such API, 3 bad signature, 4 missing and 5 invalid
// parameter, 7 countdown exists, 8 six timers on the outlet, 9 none to delete, 11 no countdown,
// 12 timer exists, 99 not this account's device (the service routes answer that with HTTP 403). A disabled device answers 504
// "smartplug/device_offline". Control: {"cmd":"hardware.clock","seconds":N} moves the clock on;
// {"cmd":"hardware.devices","userid","devices":[...]} replaces an account's devices;
// {"cmd":"hardware.offline","sn","offline":bool} makes a device unreachable or back;
// {"cmd":"hardware.state","sn"} gives its outlets and switch log. Every switch (by the app, a
// countdown or a timer) is logged; "smart-plug/get-status-logs" pages the log 20 at a time.

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSet>
#include <QtCore/QUrlQuery>

#include "host_routes_state.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace hardware_sim {

constexpr int kTimersPerOutlet = 6;

struct Countdown {
  qint64 count = 0;
  qint64 action = 0;
  qint64 endMs = 0;
};

struct Device {
  QList<int> outlets;
  QHash<int, Countdown> countdowns;
  QHash<int, QJsonArray> timers;
  qint64 nextTimerId = 1;
  qint64 checkedMinute = -1;  // timers are due up to this UTC minute since the epoch
  QJsonArray switchLog;       // newest first
};

struct State {
  QHash<QString, Device> devices;  // by serial number
  QSet<QString> offline;           // serial numbers made unreachable by command
  qint64 clockOffsetMs = 0;
  qint64 nowMs() const { return QDateTime::currentMSecsSinceEpoch() + clockOffsetMs; }
  void reset() {
    devices.clear();
    offline.clear();
    clockOffsetMs = 0;
  }
};

// Every switch goes into the device's switch log; outlet numbers in the log count from 1.
void switchOutlet(State& state, Device& device, int outlet, int status, const QString& event) {
  device.outlets[outlet] = status;
  const qint64 seconds = state.nowMs() / 1000;
  device.switchLog.prepend(QJsonObject{
      {u"event"_s, event},
      {u"status"_s, status},
      {u"createtime"_s, seconds},
      {u"createtime_format"_s, QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(u"yyyy-MM-dd HH:mm:ss"_s)},
      {u"index"_s, device.outlets.size() > 1 ? outlet + 1 : 0}});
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

Device& simulated(State& state, const QJsonObject& record) {
  const QString sn = record.value(u"sn"_s).toString();
  auto found = state.devices.find(sn);
  if (found == state.devices.end()) {
    Device device;
    device.outlets = QList<int>(qMax(1, record.value(u"outletcount"_s).toInt()), 0);
    device.checkedMinute = state.nowMs() / 60'000;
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
  return QJsonObject{{u"response"_s, outlets}, {u"led"_s, 1}, {u"def_st"_s, 0}};
}

// One "/plug" operation on a device of the caller's account.
StandinAnswer operate(State& state, const QJsonObject& record, const QUrlQuery& query) {
  Device& device = simulated(state, record);
  settle(state, device);
  const QString api = query.queryItemValue(u"_api"_s);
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
    switchOutlet(state, device, outlet, *status, u"app"_s);
    return result(0);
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
  if (api == u"plug_timer_del"_s) {
    QJsonArray& timers = device.timers[outlet];
    for (qsizetype i = 0; i < timers.size(); ++i) {
      const QJsonObject other = timers.at(i).toObject();
      const bool byId = query.hasQueryItem(u"timer_id"_s) &&
                        other.value(u"timer_id"_s).toInteger() == query.queryItemValue(u"timer_id"_s).toLongLong();
      const bool byTime = !query.hasQueryItem(u"timer_id"_s) &&
                          QString::number(other.value(u"time"_s).toInteger()) == query.queryItemValue(u"timer"_s);
      if (byId || byTime) {
        timers.removeAt(i);
        return result(0);
      }
    }
    return result(9);
  }
  if (api == u"get_plug_electric"_s) {
    int on = 0;
    for (int status : device.outlets) on += status;
    // Thousandths of volts, amperes and watts; each switched-on outlet draws about 40 W.
    QJsonObject readings{{u"vol"_s, 220'000 + static_cast<int>(qHash(record.value(u"sn"_s).toString()) % 5000)},
                         {u"curr"_s, on * 182},
                         {u"power"_s, on * 40'000}};
    if (record.value(u"model"_s).toString().compare(u"J9Pro"_s, Qt::CaseInsensitive) == 0) {
      readings.insert(u"temperature"_s, u"24.5"_s);
      readings.insert(u"humidity"_s, u"41"_s);
    }
    return result(0, readings);
  }
  if (api == u"get_plug_version"_s || api == u"get_plug_info"_s) {
    return result(0, QJsonObject{{u"version"_s, record.value(u"version"_s)}, {u"sn"_s, record.value(u"sn"_s)}});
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

}  // namespace hardware_sim

void registerHardwareRoutes(StandinRoutes& routes, const std::shared_ptr<HostRoutesState>& hosts) {
  using namespace hardware_sim;
  auto state = std::make_shared<State>();
  routes.addResetHook([state] { state->reset(); });
  routes.addCommand(u"hardware.clock"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const double seconds = request.value(u"seconds"_s).toDouble(-1);
    if (seconds < 0) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"seconds must be a number from 0"_s}};
    state->clockOffsetMs += static_cast<qint64>(seconds * 1000);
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
  routes.addCommand(u"hardware.state"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const auto found = state->devices.find(request.value(u"sn"_s).toString());
    if (found == state->devices.end()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no such device in use"_s}};
    settle(*state, *found);
    QJsonArray outlets;
    for (int status : found->outlets) outlets.append(status);
    return QJsonObject{{u"ok"_s, true}, {u"outlets"_s, outlets}, {u"switchLog"_s, found->switchLog},
                       {u"nowMs"_s, state->nowMs()}};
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
    if (query.queryItemValue(u"_api"_s) == u"plug_upgrade"_s) return result(0);
    return operate(*state, data.devices.at(position).toObject(), query);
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
    const auto day = [&sn, &date](int outlet) {
      const uint seed = qHash(sn + u'|' + date + u'|' + QString::number(outlet));
      return QJsonObject{{u"powerconsume"_s, static_cast<int>(seed % 4000)},
                         {u"duration"_s, static_cast<int>(seed % 86'400)},
                         {u"powerontimes"_s, static_cast<int>(seed % 7)},
                         {u"powerofftimes"_s, static_cast<int>(seed % 5)},
                         {u"alarm_total"_s, static_cast<int>(seed % 3)},
                         {u"result"_s, 0}};
    };
    QJsonObject total = day(-1);
    if (query.queryItemValue(u"isall"_s) == u"1"_s) {
      QJsonArray sub;
      for (int outlet = 0; outlet < device.outlets.size(); ++outlet) {
        QJsonObject entry = day(outlet);
        entry.insert(u"index"_s, outlet);
        sub.append(entry);
      }
      total.insert(u"sub"_s, sub);
    }
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}, {u"data"_s, total}});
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
}

}  // namespace vn::backend
