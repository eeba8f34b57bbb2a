#include "ubw_badge_models.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <cmath>

#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborValue present(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isUndefined() ? QCborValue(QCborValue::Null) : value;
}

}  // namespace

std::optional<UbwBadgeRiskLevelModel> UbwBadgeRiskLevelModel::fromJson(const QCborValue& value) {
  UbwBadgeRiskLevelModel model;
  if (!value.isMap()) return model;
  const QCborMap map = value.toMap();
  bool typesFit = true;
  const auto typed = [&](const QString& key, bool (QCborValue::*is)() const) {
    const QCborValue field = present(map, key);
    if (!field.isNull() && !(field.*is)()) typesFit = false;
    return field;
  };
  model.msg_cn = typed(u"msg_cn"_s, &QCborValue::isString);
  model.msg_tc = typed(u"msg_tc"_s, &QCborValue::isString);
  model.msg_en = typed(u"msg_en"_s, &QCborValue::isString);
  model.is_ent_verified = typed(u"is_ent_verified"_s, &QCborValue::isBool);
  model.is_ent = typed(u"is_ent"_s, &QCborValue::isBool);
  model.ent_name = typed(u"ent_name"_s, &QCborValue::isString);
  const QCborValue level = present(map, u"risk_level"_s);
  if (level.isInteger()) {
    model.risk_level = level.toInteger();
  } else if (level.isDouble() && std::isfinite(level.toDouble()) && level.toDouble() == std::trunc(level.toDouble()) &&
             std::fabs(level.toDouble()) < 9e15) {
    // JSON has one number type: an integral number written as 1.0 is still the integer 1.
    model.risk_level = static_cast<qint64>(level.toDouble());
  } else if (!level.isNull()) {
    typesFit = false;
  }
  if (!typesFit) return std::nullopt;
  return model;
}

bool UbwBadgeRiskLevelModel::isVerifiedEnterprise() const {
  return is_ent.isBool() && is_ent.toBool() && is_ent_verified.isBool() && is_ent_verified.toBool();
}

QCborMap UbwBadgeRiskLevelModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"msg_cn"_s, msg_cn);
  map.insert(u"msg_tc"_s, msg_tc);
  map.insert(u"msg_en"_s, msg_en);
  map.insert(u"is_ent_verified"_s, is_ent_verified);
  map.insert(u"is_ent"_s, is_ent);
  map.insert(u"risk_level"_s, risk_level ? QCborValue(*risk_level) : QCborValue(QCborValue::Null));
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

namespace {

const QStringList& entryTextKeys() {
  static const QStringList names{u"hostip"_s, u"hostname"_s, u"os"_s, u"peername"_s,
                                 u"plugin"_s, u"session"_s, u"clientid"_s};
  return names;
}

const QStringList& entryIntegerKeys() {
  static const QStringList names{u"index"_s,        u"networktype"_s,   u"sessionid"_s,      u"time"_s,
                                 u"newsCppIndex"_s, u"newsTimeStamp"_s, u"connectLoginType"_s};
  return names;
}

// JSON has one kind of number: a whole double read from a JSON text counts as an integer.
std::optional<qint64> entryWholeNumber(const QCborValue& value) {
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) {
    const double number = value.toDouble();
    if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9.0e18) {
      return static_cast<qint64>(number);
    }
  }
  return std::nullopt;
}

bool entryAbsent(const QCborValue& value) { return value.isUndefined() || value.isNull(); }

void entryFail(QString* error, const QString& text) {
  if (error != nullptr) *error = text;
}

QString entryTextForm(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (const std::optional<qint64> whole = entryWholeNumber(value)) return QString::number(*whole);
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return QString();
}

}  // namespace

bool UbwGroupItemAuthorCppControlModel::readFlag(const QCborValue& value, bool fallback) {
  if (value.isBool()) return value.toBool();
  if (value.isString()) return value.toString().compare(u"true"_s, Qt::CaseInsensitive) == 0;
  if (value.isInteger()) return value.toInteger() != 0;
  if (value.isDouble()) return value.toDouble() != 0.0;
  return fallback;
}

UbwGroupItemAuthorCppControlModel UbwGroupItemAuthorCppControlModel::fromFullJson(const QCborMap& map) {
  UbwGroupItemAuthorCppControlModel model;
  for (const QString& key : keys()) {
    if (map.contains(key)) model.values.insert(key, map.value(key));
  }
  model.values.insert(u"mBAllowControl"_s, readFlag(map.value(u"mBAllowControl"_s), true));
  model.values.insert(u"is_support_change_control"_s, readFlag(map.value(u"is_support_change_control"_s), false));
  model.values.insert(u"peerFastcode"_s, entryTextForm(map.value(u"peerFastcode"_s)));
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (!model.values.contains(it.key())) model.values.insert(it.key(), it.value());
  }
  return model;
}

std::optional<UbwGroupItemAuthorCppControlModel> UbwGroupItemAuthorCppControlModel::tryFromFullJson(
    const QCborMap& map, QString* error) {
  for (const QString& key : entryTextKeys()) {
    const QCborValue value = map.value(key);
    if (!entryAbsent(value) && !value.isString()) {
      entryFail(error, u"\"%1\" is no text"_s.arg(key));
      return std::nullopt;
    }
  }
  for (const QString& key : entryIntegerKeys()) {
    const QCborValue value = map.value(key);
    if (!entryAbsent(value) && !entryWholeNumber(value)) {
      entryFail(error, u"\"%1\" is no integer"_s.arg(key));
      return std::nullopt;
    }
  }
  UbwGroupItemAuthorCppControlModel model = fromFullJson(map);
  for (const QString& key : entryIntegerKeys()) {
    if (const std::optional<qint64> whole = entryWholeNumber(map.value(key))) model.values.insert(key, *whole);
  }
  return model;
}

QCborMap UbwGroupItemAuthorCppControlModel::toJsonFullMap() const {
  QCborMap map;
  for (const QString& key : keys()) map.insert(key, present(values, key));
  if (!values.contains(u"mBAllowControl"_s)) map.insert(u"mBAllowControl"_s, true);
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (!map.contains(it.key())) map.insert(it.key(), it.value());
  }
  return map;
}

bool UbwGroupItemAuthorCppControlModel::mBAllowControl() const {
  return readFlag(values.value(u"mBAllowControl"_s), true);
}

bool UbwGroupItemAuthorCppControlModel::isSupportChangeControl() const {
  return readFlag(values.value(u"is_support_change_control"_s), false);
}

std::optional<qint64> UbwGroupItemAuthorCppControlModel::integer(QStringView key) const {
  return entryWholeNumber(values.value(key.toString()));
}

QString UbwGroupItemAuthorCppControlModel::text(QStringView key) const {
  const QCborValue value = values.value(key.toString());
  return value.isString() ? value.toString() : QString();
}

namespace {

QCborValue entryOrNull(const std::optional<qint64>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}

QCborValue entryOrNull(const std::optional<bool>& value) {
  return value ? QCborValue(*value) : QCborValue(QCborValue::Null);
}

}  // namespace

QCborMap UbwGroupItemAuthorInfoModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"newsCppIndex"_s, entryOrNull(newsCppIndex));
  map.insert(u"iAuthorStatus"_s, entryOrNull(iAuthorStatus));
  map.insert(u"hasKeyMouse"_s, entryOrNull(hasKeyMouse));
  map.insert(u"hasClip"_s, entryOrNull(hasClip));
  map.insert(u"hasTranFile"_s, entryOrNull(hasTranFile));
  return map;
}

std::optional<UbwGroupItemAuthorInfoModel> UbwGroupItemAuthorInfoModel::fromFullJson(const QCborMap& map,
                                                                                    QString* error) {
  UbwGroupItemAuthorInfoModel model;
  for (const auto& [key, field] : {std::pair{u"newsCppIndex"_s, &model.newsCppIndex},
                                   std::pair{u"iAuthorStatus"_s, &model.iAuthorStatus}}) {
    const QCborValue value = map.value(key);
    if (entryAbsent(value)) continue;
    const std::optional<qint64> whole = entryWholeNumber(value);
    if (!whole) {
      entryFail(error, u"\"%1\" is no integer"_s.arg(key));
      return std::nullopt;
    }
    *field = *whole;
  }
  for (const auto& [key, field] : {std::pair{u"hasKeyMouse"_s, &model.hasKeyMouse},
                                   std::pair{u"hasClip"_s, &model.hasClip},
                                   std::pair{u"hasTranFile"_s, &model.hasTranFile}}) {
    const QCborValue value = map.value(key);
    if (entryAbsent(value)) continue;
    if (!value.isBool()) {
      entryFail(error, u"\"%1\" is no boolean"_s.arg(key));
      return std::nullopt;
    }
    *field = value.toBool();
  }
  return model;
}

UbwGroupItemAuthorInfoModel UbwGroupItemAuthorInfoModel::fromMask(qint64 index, qint64 mask, qint64 status) {
  UbwGroupItemAuthorInfoModel model;
  model.newsCppIndex = index;
  model.iAuthorStatus = status;
  model.hasKeyMouse = (mask & 1) != 0;
  model.hasClip = (mask & 2) != 0;
  model.hasTranFile = (mask & 4) != 0;
  return model;
}

int UbwGroupItemAuthorInfoModel::bits() const {
  return (hasKeyMouse.value_or(true) ? 1 : 0) | (hasClip.value_or(true) ? 2 : 0) | (hasTranFile.value_or(true) ? 4 : 0);
}

QCborMap UbwBadgeChatItemModel::toJsonFullMap() const {
  QCborMap map;
  map.insert(u"chatMessageType"_s, static_cast<int>(chatMessageType.value_or(SubChatMessageType::self)));
  map.insert(u"chatMessageId"_s, chatMessageId);
  map.insert(u"chatMessageTimeStamp"_s, chatMessageTimeStamp);
  map.insert(u"chatMessageContent"_s,
             chatMessageContent ? QCborValue(*chatMessageContent) : QCborValue(QCborValue::Null));
  return map;
}

UbwBadgeChatItemModel UbwBadgeChatItemModel::make(SubChatMessageType type, QString content) {
  UbwBadgeChatItemModel item;
  item.chatMessageType = type;
  item.chatMessageId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  item.chatMessageTimeStamp = vn::toolkit::nowMs();
  item.chatMessageContent = std::move(content);
  return item;
}

UbwBadgeChatItemModel UbwBadgeChatItemModel::fromFullJson(const QCborMap& map) {
  UbwBadgeChatItemModel item;
  if (map.isEmpty()) return item;
  const QCborValue type = map.value(u"chatMessageType"_s);
  item.chatMessageType = type.isInteger() && type.toInteger() == 1 ? SubChatMessageType::other : SubChatMessageType::self;
  const QCborValue stamp = map.value(u"chatMessageTimeStamp"_s);
  if (stamp.isInteger()) item.chatMessageTimeStamp = stamp.toInteger();
  const QCborValue id = map.value(u"chatMessageId"_s);
  if (id.isString()) item.chatMessageId = id.toString();
  const QCborValue content = map.value(u"chatMessageContent"_s);
  if (content.isString()) item.chatMessageContent = content.toString();
  return item;
}
