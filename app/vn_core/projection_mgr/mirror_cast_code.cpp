#include "mirror_cast_code.h"

using namespace Qt::Literals::StringLiterals;

namespace {

qint64 number(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isDouble()) return value.toInteger();
  if (value.isString()) return value.toString().toLongLong();
  return 0;
}

QString text(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isString()) return value.toString();
  if (value.isDouble()) return QString::number(value.toInteger());
  return {};
}

}  // namespace

MirrorCastCode MirrorCastCode::fromJson(const QJsonObject& json) {
  MirrorCastCode code;
  code.id = number(json, u"id"_s);
  code.userid = number(json, u"userid"_s);
  code.remoteid = number(json, u"remoteid"_s);
  code.localFastcode = text(json, u"local_fastcode"_s);
  code.clientid = text(json, u"clientid"_s);
  code.castCode = text(json, u"cast_code"_s);
  code.createTime = number(json, u"create_time"_s);
  code.fastcode = text(json, u"fastcode"_s);
  code.fastcodepwd = text(json, u"fastcodepwd"_s);
  return code;
}

QJsonObject MirrorCastCode::toJson() const {
  return {{u"id"_s, id},
          {u"userid"_s, userid},
          {u"remoteid"_s, remoteid},
          {u"local_fastcode"_s, localFastcode},
          {u"clientid"_s, clientid},
          {u"cast_code"_s, castCode},
          {u"create_time"_s, createTime},
          {u"fastcode"_s, fastcode},
          {u"fastcodepwd"_s, fastcodepwd}};
}

MonitorInfo MonitorInfo::fromJson(const QJsonObject& json) {
  MonitorInfo info;
  info.bottom = number(json, u"bottom"_s);
  info.index = number(json, u"index"_s);
  info.left = number(json, u"left"_s);
  info.primary = json.value(u"primary"_s).toBool(false);
  info.right = number(json, u"right"_s);
  info.top = number(json, u"top"_s);
  if (json.contains(u"title"_s)) info.title = text(json, u"title"_s);
  return info;
}

QJsonObject MonitorInfo::toJson() const {
  QJsonObject json{{u"bottom"_s, bottom}, {u"index"_s, index}, {u"left"_s, left},
                   {u"primary"_s, primary}, {u"right"_s, right}, {u"top"_s, top}};
  if (title && !title->isEmpty()) json.insert(u"title"_s, *title);
  return json;
}

MonitorsInfo MonitorsInfo::fromJson(const QJsonValue& list) {
  MonitorsInfo info;
  if (!list.isArray()) return info;
  for (const QJsonValue& each : list.toArray()) info.monitors.append(MonitorInfo::fromJson(each.toObject()));
  return info;
}

QJsonArray MonitorsInfo::toJson() const {
  QJsonArray list;
  for (const MonitorInfo& each : monitors) list.append(each.toJson());
  return list;
}
