#include "wakeup_device_item.h"

#include <QtCore/QCborArray>
#include <QtCore/QHash>

#include <utility>

#include "hardware_json.h"
#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;
using vn::hardware_json::listAt;
using vn::hardware_json::mapOf;
using vn::hardware_json::textOf;

namespace {

// Later entries with the same key replace earlier ones at the earlier one's position.
template <typename T, typename KeyOf>
QList<T> wakeupItemDeduplicated(const QList<T>& entries, KeyOf keyOf) {
  QList<T> kept;
  QHash<QString, qsizetype> positions;
  for (const T& entry : entries) {
    const QString key = keyOf(entry);
    const auto found = positions.constFind(key);
    if (found != positions.constEnd()) {
      kept[*found] = entry;
    } else {
      positions.insert(key, kept.size());
      kept.append(entry);
    }
  }
  return kept;
}

}  // namespace

WakeupDeviceItemRemote WakeupDeviceItemRemote::fromJson(const QCborValue& value) {
  const PexaMap read(mapOf(value));
  return {read.safeIntValue(u"number"_s), read.safeStringValue(u"remote_id"_s)};
}

QCborMap WakeupDeviceItemRemote::toJson() const { return {{u"number"_s, number}, {u"remote_id"_s, remoteId}}; }

WakeupDeviceItemDelay WakeupDeviceItemDelay::fromJson(const QCborValue& value) {
  const PexaMap read(mapOf(value));
  return {read.safeIntValue(u"delay"_s), read.safeIntValue(u"number"_s)};
}

QCborMap WakeupDeviceItemDelay::toJson() const { return {{u"delay"_s, delay}, {u"number"_s, number}}; }

WakeupDeviceItem WakeupDeviceItem::fromJson(const QCborValue& value) {
  const QCborMap map = mapOf(value);
  const PexaMap read(map);
  WakeupDeviceItem item;
  item.deviceId = read.safeIntValue(u"device_id"_s);
  item.deviceType = read.safeStringValue(u"device_type"_s);
  item.hardwareType = read.safeStringValue(u"hardware_type"_s);
  item.isEnable = read.safeBoolValue(u"isenable"_s);
  item.powerboardFlag = read.safeBoolValue(u"ispowerboard"_s);
  item.logo = read.safeStringValue(u"logo_x150"_s);
  item.mac = read.safeStringValue(u"mac"_s);
  item.model = read.safeStringValue(u"model"_s);
  item.version = read.safeStringValue(u"version"_s);
  item.name = read.safeStringValue(u"name"_s);
  item.description = read.safeStringValue(u"description"_s);
  item.outletCount = read.safeIntValue(u"outletcount"_s);
  item.serviceType = read.safeIntValue(u"service_type"_s);
  item.sn = read.safeStringValue(u"sn"_s);
  item.type = read.safeIntValue(u"type"_s);

  for (const QCborValue& id : listAt(map, u"remote_ids"_s).value_or(QCborArray())) {
    item.remoteIds.append(id.isNull() || id.isUndefined() ? u"0"_s : textOf(id));
  }

  QMap<qint64, QString> memos;
  for (const QCborValue& element : listAt(map, u"memos"_s).value_or(QCborArray())) {
    if (!element.isMap()) continue;
    const PexaMap memo(element.toMap());
    const QString name = memo.safeStringValue(u"name"_s);
    if (name.isEmpty()) continue;
    memos.insert(memo.safeIntValue(u"number"_s), name);
  }
  if (!memos.isEmpty()) item.memos = std::move(memos);

  QList<WakeupDeviceItemRemote> remotes;
  for (const QCborValue& element : listAt(map, u"remotes"_s).value_or(QCborArray())) {
    remotes.append(WakeupDeviceItemRemote::fromJson(element));
  }
  item.remotes = wakeupItemDeduplicated(remotes, [](const WakeupDeviceItemRemote& r) { return QString::number(r.number); });

  QList<WakeupDeviceItemDelay> delays;
  for (const QCborValue& element : listAt(map, u"delays"_s).value_or(QCborArray())) {
    delays.append(WakeupDeviceItemDelay::fromJson(element));
  }
  item.delays = wakeupItemDeduplicated(delays, [](const WakeupDeviceItemDelay& d) { return QString::number(d.number); });
  return item;
}

QCborMap WakeupDeviceItem::toJson() const {
  QCborMap map{{u"device_id"_s, deviceId},       {u"device_type"_s, deviceType},
               {u"hardware_type"_s, hardwareType}, {u"isenable"_s, isEnable},
               {u"ispowerboard"_s, powerboardFlag}, {u"logo_x150"_s, logo},
               {u"mac"_s, mac},                    {u"model"_s, model},
               {u"version"_s, version},            {u"name"_s, name},
               {u"description"_s, description},    {u"outletcount"_s, outletCount},
               {u"service_type"_s, serviceType},   {u"sn"_s, sn},
               {u"type"_s, type}};
  map.insert(u"remote_ids"_s, QCborArray::fromStringList(remoteIds));
  QCborArray remoteList;
  for (const WakeupDeviceItemRemote& remote : remotes) remoteList.append(remote.toJson());
  map.insert(u"remotes"_s, remoteList);
  QCborArray delayList;
  for (const WakeupDeviceItemDelay& delay : delays) delayList.append(delay.toJson());
  map.insert(u"delays"_s, delayList);
  QCborArray memoList;
  const QMap<qint64, QString> memoMap = memos.value_or(QMap<qint64, QString>());
  for (auto it = memoMap.cbegin(); it != memoMap.cend(); ++it) {
    memoList.append(QCborMap{{u"number"_s, it.key()}, {u"name"_s, it.value()}});
  }
  map.insert(u"memos"_s, memoList);
  return map;
}

WakeupDeviceList WakeupDeviceList::fromJson(const QCborValue& body,
                                            const std::weak_ptr<_IHardwareDataSource>& dataSource) {
  QList<std::shared_ptr<WakeupDeviceItem>> read;
  for (const QCborValue& element : listAt(mapOf(body), u"devices"_s).value_or(QCborArray())) {
    // An entry that is no record names no device; read as one it would list an empty device.
    if (!element.isMap()) continue;
    auto item = std::make_shared<WakeupDeviceItem>(WakeupDeviceItem::fromJson(element));
    item->dataSource = dataSource;
    read.append(std::move(item));
  }
  return {wakeupItemDeduplicated(read, [](const std::shared_ptr<WakeupDeviceItem>& d) {
    return QString::number(d->deviceId);
  })};
}
