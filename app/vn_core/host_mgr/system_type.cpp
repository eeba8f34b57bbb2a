#include "system_type.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

using namespace Qt::Literals::StringLiterals;

QString toString(SystemType type) {
  switch (type) {
    case SystemType::windows: return u"windows"_s;
    case SystemType::linux: return u"linux"_s;
    case SystemType::macos: return u"macos"_s;
    case SystemType::ios: return u"ios"_s;
    case SystemType::android: return u"android"_s;
    case SystemType::harmony: return u"harmony"_s;
    case SystemType::kvm: return u"kvm"_s;
    case SystemType::pexaw7: return u"pexaw7"_s;
  }
  return {};
}

QString toString(OhosDeviceType type) {
  switch (type) {
    case OhosDeviceType::unknown: return u"unknown"_s;
    case OhosDeviceType::pc: return u"pc"_s;
    case OhosDeviceType::phone: return u"phone"_s;
    case OhosDeviceType::tablet: return u"tablet"_s;
  }
  return {};
}

std::optional<SystemType> systemTypeContaining(const QString& lowerText) {
  // The first word found decides, so the order is part of the rule ("ios" before "darwin").
  static const std::pair<QString, SystemType> kWords[] = {
      {u"window"_s, SystemType::windows}, {u"linux"_s, SystemType::linux},
      {u"ios"_s, SystemType::ios},        {u"android"_s, SystemType::android},
      {u"darwin"_s, SystemType::macos},   {u"mac"_s, SystemType::macos},
      {u"pexakvm"_s, SystemType::kvm},    {u"pexaw7"_s, SystemType::pexaw7},
      {u"ohos"_s, SystemType::harmony},   {u"harmony"_s, SystemType::harmony}};
  for (const auto& [word, type] : kWords) {
    if (lowerText.contains(word)) return type;
  }
  return std::nullopt;
}

std::optional<SystemType> systemTypeNamed(const QString& platform) {
  const QString name = platform.toLower();
  if (name == u"windows"_s) return SystemType::windows;
  if (name == u"linux"_s) return SystemType::linux;
  if (name == u"macos"_s) return SystemType::macos;
  if (name == u"ios"_s) return SystemType::ios;
  if (name == u"android"_s) return SystemType::android;
  if (name == u"ohos"_s || name == u"harmonyos"_s || name == u"harmony"_s) {
    return SystemType::harmony;
  }
  if (name == u"pexakvm"_s || name == u"kvm"_s) return SystemType::kvm;
  if (name == u"pexaw7"_s) return SystemType::pexaw7;
  return std::nullopt;
}

OhosDeviceType ohosDeviceTypeFromRaw(const QString& text) {
  const QString raw = text.toLower();
  if (raw == u"2in1"_s) return OhosDeviceType::pc;
  if (raw == u"phone"_s) return OhosDeviceType::phone;
  if (raw == u"tablet"_s) return OhosDeviceType::tablet;
  return OhosDeviceType::unknown;
}

namespace {

std::optional<QCborMap> jsonObjectOf(const QString& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return QCborMap::fromJsonObject(document.object());
}

}  // namespace

QCborMap decodeOsInfo(const QString& text) {
  if (text.isEmpty()) return {};
  const QString decoded = QUrl::fromPercentEncoding(text.toUtf8());
  return jsonObjectOf(decoded).value_or(QCborMap());
}

std::optional<QCborMap> objectOrJsonText(const QCborValue& value) {
  if (value.isMap()) return value.toMap();
  if (value.isString()) return jsonObjectOf(value.toString());
  return std::nullopt;
}

std::optional<QDateTime> hostTimeFromSeconds(qint64 seconds) {
  // 100 million days either side of the epoch: the range of the clients' date type.
  constexpr qint64 kLimit = 8'640'000'000'000LL;
  if (seconds < 1 || seconds > kLimit) return std::nullopt;
  QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
  if (!time.isValid()) return std::nullopt;
  return time;
}
