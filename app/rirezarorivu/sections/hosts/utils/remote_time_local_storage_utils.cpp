#include "remote_time_local_storage_utils.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <coroutine>
#include <deque>

#include "shared_preferences_utils.h"
#include "vn_host.h"
#include "ordered_json.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QString remoteTimeStoreKey(RemoteTimeType type) {
  return type == RemoteTimeType::startTime ? u"key_start_remote_time"_s : u"key_finish_remote_time"_s;
}

QString remoteTimePluginName(PluginType type) {
  switch (type) {
    case PluginType::desktop:
    case PluginType::desktopWatch: return u"desktop"_s;
    case PluginType::camera: return u"newcamera"_s;
    case PluginType::file: return u"file"_s;
    case PluginType::cmd: return u"cmd2"_s;
    case PluginType::ssh: return u"ssh"_s;
    case PluginType::rdp: return u"rdp"_s;
    case PluginType::foldShare: return u"foldershare"_s;
    case PluginType::audio:
    case PluginType::chatAudio: return u"soundv2"_s;
    case PluginType::cameraAudio: return u"microphonev2"_s;
    case PluginType::restart: return u"restart"_s;
    case PluginType::shutdown: return u"shutdown"_s;
    case PluginType::extendScreen: return u"extend_screen"_s;
    case PluginType::auxchannel: return u"auxiliary_channel"_s;
    case PluginType::audioV1: return u"soundv1"_s;
    case PluginType::portforward: return u"forward"_s;
    case PluginType::usbip: return u"usbip"_s;
    case PluginType::fastcodeProject: return u"projection_view"_s;
    case PluginType::unknown: return u"unknown"_s;
  }
  return u"unknown"_s;
}

// --- the time text ---------------------------------------------------------------------------

RemoteTimeStamp RemoteTimeStamp::fromMSecsSinceEpoch(qint64 ms) {
  return RemoteTimeStamp{QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime), 0};
}

QString RemoteTimeStamp::toText() const {
  if (!time.isValid()) return u"null"_s;
  const QDateTime local = time.toLocalTime();
  const QDate date = local.date();
  const QTime clock = local.time();
  QString text = u"%1-%2-%3 %4:%5:%6.%7"_s.arg(date.year(), 4, 10, QLatin1Char('0'))
                     .arg(date.month(), 2, 10, QLatin1Char('0'))
                     .arg(date.day(), 2, 10, QLatin1Char('0'))
                     .arg(clock.hour(), 2, 10, QLatin1Char('0'))
                     .arg(clock.minute(), 2, 10, QLatin1Char('0'))
                     .arg(clock.second(), 2, 10, QLatin1Char('0'))
                     .arg(clock.msec(), 3, 10, QLatin1Char('0'));
  if (microseconds != 0) text += u"%1"_s.arg(microseconds, 3, 10, QLatin1Char('0'));
  return text;
}

std::optional<RemoteTimeStamp> RemoteTimeStamp::parse(const QString& text) {
  // Date, then optionally a blank or "T" and the time with an optional fraction and zone.
  static const QRegularExpression pattern(
      uR"(^(\d{4})-(\d\d)-(\d\d)(?:[ T](\d\d):(\d\d)(?::(\d\d)(?:[.,](\d{1,9}))?)?(Z|[+-]\d\d(?::?\d\d)?)?)?$)"_s);
  const QRegularExpressionMatch match = pattern.match(text);
  if (!match.hasMatch()) return std::nullopt;
  const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  if (!date.isValid()) return std::nullopt;
  const QString fraction = QString(match.captured(7) + u"000000"_s).left(6);
  const int micros = fraction.toInt();
  const QTime clock(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), micros / 1000);
  if (!clock.isValid()) return std::nullopt;
  QDateTime time;
  const QString zone = match.captured(8);
  if (zone.isEmpty()) {
    time = QDateTime(date, clock, Qt::LocalTime);
  } else {
    int offset = 0;
    if (zone != u"Z"_s) {
      const QString digits = zone.mid(1).remove(u':');
      offset = digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60;
      if (zone.startsWith(u'-')) offset = -offset;
    }
    time = QDateTime(date, clock, Qt::OffsetFromUTC, offset).toLocalTime();
  }
  if (!time.isValid()) return std::nullopt;
  return RemoteTimeStamp{time, micros % 1000};
}

bool RemoteTimeStamp::isAfter(const RemoteTimeStamp& other) const {
  const qint64 mine = time.toMSecsSinceEpoch();
  const qint64 theirs = other.time.toMSecsSinceEpoch();
  return mine != theirs ? mine > theirs : microseconds > other.microseconds;
}

// --- records -----------------------------------------------------------------------------------

namespace {

QString textOf(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

QString jsonString(const QString& text) {
  const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

qsizetype indexOfId(const RemoteTimeMap& map, const QString& remoteId) {
  for (qsizetype i = 0; i < map.size(); ++i) {
    if (map.at(i).remoteId == remoteId) return i;
  }
  return -1;
}

void putRecord(RemoteTimeMap& map, RemoteTimeStorageModel record) {
  const qsizetype at = indexOfId(map, record.remoteId);
  if (at >= 0) {
    map[at] = std::move(record);
  } else {
    map.append(std::move(record));
  }
}

QString encode(const RemoteTimeMap& map) {
  QStringList members;
  for (const RemoteTimeStorageModel& record : map) {
    const QString time = record.time ? jsonString(record.time->toText()) : u"\"null\""_s;
    members.append(jsonString(record.remoteId) + u":{\"remoteId\":"_s + jsonString(record.remoteId) +
                   u",\"name\":"_s + jsonString(record.name) + u",\"time\":"_s + time +
                   u",\"pluginName\":"_s + jsonString(record.pluginName) + u'}');
  }
  return u'{' + members.join(u',') + u'}';
}

RemoteTimeMap& storeMap(RemoteTimeType kind) {
  static RemoteTimeMap start;
  static RemoteTimeMap finish;
  return kind == RemoteTimeType::startTime ? start : finish;
}

// One store's saves in order: a save waits here until the one before it has written.
class SaveGate final {
 public:
  struct Awaiter {
    SaveGate& gate;
    bool await_ready() {
      if (gate._held) return false;
      gate._held = true;
      return true;
    }
    void await_suspend(std::coroutine_handle<> handle) { gate._waiting.push_back(handle); }
    void await_resume() {}
  };
  Awaiter acquire() { return Awaiter{*this}; }
  // Hands the store to the next save waiting (it keeps the gate held), else frees it.
  void release() {
    if (_waiting.empty()) {
      _held = false;
      return;
    }
    const std::coroutine_handle<> next = _waiting.front();
    _waiting.pop_front();
    next.resume();
  }

 private:
  bool _held = false;
  std::deque<std::coroutine_handle<>> _waiting;
};

SaveGate& gateOf(RemoteTimeType kind) {
  static SaveGate start;
  static SaveGate finish;
  return kind == RemoteTimeType::startTime ? start : finish;
}

int& pendingSaves() {
  static int count = 0;
  return count;
}

}  // namespace

RemoteTimeStorageModel RemoteTimeStorageModel::fromJsonMap(const QVariantMap& map) {
  RemoteTimeStorageModel record;
  record.remoteId = textOf(map.value(u"remoteId"_s));
  record.name = textOf(map.value(u"name"_s));
  const QVariant time = map.value(u"time"_s);
  if (time.metaType() == QMetaType::fromType<QDateTime>() && time.toDateTime().isValid()) {
    record.time = RemoteTimeStamp{time.toDateTime().toLocalTime(), 0};
  }
  record.pluginName = textOf(map.value(u"pluginName"_s));
  return record;
}

QVariantMap RemoteTimeStorageModel::toJsonMap() const {
  return {{u"remoteId"_s, remoteId},
          {u"name"_s, name},
          {u"time"_s, time ? time->toText() : u"null"_s},
          {u"pluginName"_s, pluginName}};
}

// --- the stores --------------------------------------------------------------------------------

void RemoteTimeLocalStorageUtils::saveStartRemoteTimeLocal(const QString& remoteId, RemoteTimeStamp time,
                                                           PluginType type) {
  saveRemoteTimeLocaleStorage(type, remoteId, RemoteTimeType::startTime, std::move(time));
}

void RemoteTimeLocalStorageUtils::saveFinishRemoteTimeLocal(const QString& remoteId, RemoteTimeStamp time,
                                                            PluginType type) {
  saveRemoteTimeLocaleStorage(type, remoteId, RemoteTimeType::endTime, std::move(time));
}

QCoro::Task<> RemoteTimeLocalStorageUtils::saveRemoteTimeLocaleStorage(PluginType type, QString remoteId,
                                                                       RemoteTimeType kind, RemoteTimeStamp time) {
  ++pendingSaves();
  SaveGate& gate = gateOf(kind);
  co_await gate.acquire();
  try {
    RemoteTimeMap map = co_await getRemoteTimeStorageData(kind);
    putRecord(map, RemoteTimeStorageModel{remoteId, QString(), std::move(time), remoteTimePluginName(type)});
    storeMap(kind) = map;
    auto writing = SharedPreferencesUtils::setData(remoteTimeStoreKey(kind), encode(map));
    co_await std::move(writing);
  } catch (const std::exception& error) {
    // The record is lost, the store keeps what it held; the next save tries again.
    VnLogger::error(u"[remote_time_local_storage_utils] [saveRemoteTimeLocaleStorage] "_s +
                    QString::fromUtf8(error.what()));
  }
  --pendingSaves();
  gate.release();
}

QCoro::Task<RemoteTimeMap> RemoteTimeLocalStorageUtils::getRemoteTimeStorageData(RemoteTimeType kind) {
  RemoteTimeMap map;
  auto reading = SharedPreferencesUtils::getData(remoteTimeStoreKey(kind), QString());
  const QVariant stored = co_await std::move(reading);
  const QByteArray text = stored.toString().toUtf8();
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  if (error.error == QJsonParseError::NoError && document.isObject()) {
    const QJsonObject object = document.object();
    for (const QString& key : vn::tool::orderedJsonObjectKeys(text)) {
      const QJsonValue value = object.value(key);
      if (!value.isObject()) continue;
      const QJsonObject member = value.toObject();
      RemoteTimeStorageModel record;
      record.remoteId = key;
      record.name = member.value(u"name"_s).isString() ? member.value(u"name"_s).toString() : QString();
      record.time = RemoteTimeStamp::parse(member.value(u"time"_s).toString());
      const QJsonValue plugin = member.value(u"pluginName"_s);
      record.pluginName = plugin.isNull() || plugin.isUndefined() ? QString() : plugin.toVariant().toString();
      putRecord(map, std::move(record));
    }
  }
  storeMap(kind) = map;
  co_return map;
}

QCoro::Task<std::optional<QString>> RemoteTimeLocalStorageUtils::getLastRemoteHostRemoteId(
    QList<std::shared_ptr<VNHost>> hosts) {
  const RemoteTimeMap map = co_await getRemoteTimeStorageData(RemoteTimeType::endTime);
  if (map.isEmpty()) co_return std::nullopt;
  QSet<QString> ids;
  for (const auto& host : hosts) {
    if (host) ids.insert(host->remoteId());
  }
  std::optional<QString> bestId;
  std::optional<RemoteTimeStamp> best;
  for (const RemoteTimeStorageModel& record : map) {
    if (!ids.contains(record.remoteId) || !record.time) continue;
    if (!best || record.time->isAfter(*best)) {
      best = record.time;
      bestId = record.remoteId;
    }
  }
  co_return bestId;
}

QCoro::Task<std::shared_ptr<VNHost>> RemoteTimeLocalStorageUtils::getLastRemoteHost(
    QList<std::shared_ptr<VNHost>> hosts) {
  auto finding = getLastRemoteHostRemoteId(hosts);
  const std::optional<QString> id = co_await std::move(finding);
  if (!id) co_return std::shared_ptr<VNHost>();
  for (const auto& host : hosts) {
    // A host known only by partner ID has "k" + that ID as its remote id.
    if (host && host->remoteId() == *id) co_return host;
  }
  co_return std::shared_ptr<VNHost>();
}

const RemoteTimeMap& RemoteTimeLocalStorageUtils::startRemoteTimeMap() { return storeMap(RemoteTimeType::startTime); }

const RemoteTimeMap& RemoteTimeLocalStorageUtils::finishRemoteTimeMap() { return storeMap(RemoteTimeType::endTime); }

QCoro::Task<> RemoteTimeLocalStorageUtils::waitForSaves() {
  // Each gate is passed in turn: taking it means every save queued before has finished.
  for (const RemoteTimeType kind : {RemoteTimeType::startTime, RemoteTimeType::endTime}) {
    SaveGate& gate = gateOf(kind);
    co_await gate.acquire();
    gate.release();
  }
}
