#include "ubw_badge_models.h"

#include <QtCore/QStringList>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

qint64 leniently(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) {
    const double number = value.toDouble();
    return std::isfinite(number) ? static_cast<qint64>(std::trunc(number)) : 0;
  }
  if (value.isString()) {
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? static_cast<qint64>(std::trunc(number)) : 0;
  }
  return 0;
}

QCborValue present(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isUndefined() ? QCborValue(QCborValue::Null) : value;
}

}  // namespace

std::optional<UbwBadgeRiskLevelModel> UbwBadgeRiskLevelModel::fromJson(const QCborValue& value) {
  if (!value.isMap()) return std::nullopt;
  const QCborMap map = value.toMap();
  UbwBadgeRiskLevelModel model;
  model.msg_cn = present(map, u"msg_cn"_s);
  model.msg_tc = present(map, u"msg_tc"_s);
  model.msg_en = present(map, u"msg_en"_s);
  model.is_ent_verified = present(map, u"is_ent_verified"_s);
  model.is_ent = present(map, u"is_ent"_s);
  model.risk_level = leniently(map.value(u"risk_level"_s));
  model.ent_name = present(map, u"ent_name"_s);
  return model;
}

QCborMap UbwBadgeRiskLevelModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"msg_cn"_s, msg_cn);
  map.insert(u"msg_tc"_s, msg_tc);
  map.insert(u"msg_en"_s, msg_en);
  map.insert(u"is_ent_verified"_s, is_ent_verified);
  map.insert(u"is_ent"_s, is_ent);
  map.insert(u"risk_level"_s, risk_level);
  map.insert(u"ent_name"_s, ent_name);
  return map;
}

const QStringList& UbwGroupItemAuthorCppControlModel::keys() {
  static const QStringList names{u"hostip"_s,       u"hostname"_s,     u"index"_s,
                                 u"networktype"_s,  u"os"_s,           u"peername"_s,
                                 u"plugin"_s,       u"session"_s,      u"sessionid"_s,
                                 u"time"_s,         u"newsCppIndex"_s, u"newsTimeStamp"_s,
                                 u"mBAllowControl"_s, u"clientid"_s,   u"connectLoginType"_s,
                                 u"peerFastcode"_s, u"is_support_change_control"_s};
  return names;
}

UbwGroupItemAuthorCppControlModel UbwGroupItemAuthorCppControlModel::fromFullJson(const QCborMap& map) {
  UbwGroupItemAuthorCppControlModel model;
  for (const QString& key : keys()) {
    if (map.contains(key)) model.values.insert(key, map.value(key));
  }
  if (!map.contains(u"mBAllowControl"_s)) model.values.insert(u"mBAllowControl"_s, true);
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (!model.values.contains(it.key())) model.values.insert(it.key(), it.value());
  }
  return model;
}

QCborMap UbwGroupItemAuthorCppControlModel::toJsonFullMap() const {
  QCborMap map;
  for (const QString& key : keys()) map.insert(key, present(values, key));
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (!map.contains(it.key())) map.insert(it.key(), it.value());
  }
  return map;
}

bool UbwGroupItemAuthorCppControlModel::mBAllowControl() const {
  const QCborValue value = values.value(u"mBAllowControl"_s);
  return !(value.isBool() && !value.toBool());
}

QCborMap UbwGroupItemAuthorInfoModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"newsCppIndex"_s, newsCppIndex);
  map.insert(u"iAuthorStatus"_s, iAuthorStatus);
  map.insert(u"hasKeyMouse"_s, hasKeyMouse);
  map.insert(u"hasClip"_s, hasClip);
  map.insert(u"hasTranFile"_s, hasTranFile);
  return map;
}

QCborMap UbwBadgeChatItemModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"chatMessageType"_s, static_cast<int>(chatMessageType));
  map.insert(u"chatMessageId"_s, chatMessageId);
  map.insert(u"chatMessageTimeStamp"_s, chatMessageTimeStamp);
  map.insert(u"chatMessageContent"_s, chatMessageContent);
  return map;
}
