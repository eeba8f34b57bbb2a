#include "multilingual.h"

#include "pexa_map.h"
#include "safe_cast.h"

using namespace Qt::Literals::StringLiterals;

Multilingual Multilingual::fromMap(const QVariantMap& map) {
  const PexaMap reader(map);
  return {reader.safeStringValue(u"zh_cn"_s), reader.safeStringValue(u"zh_tw"_s),
          reader.safeStringValue(u"en"_s)};
}

Multilingual Multilingual::fromJson(const QVariant& value) {
  return fromMap(SafeCast::toMap(value));
}

QString Multilingual::getCurrentLanguage(const QLocale& locale) const {
  // QLocale already maps legacy codes ("in" reads as Indonesian), so the language is canonical.
  switch (locale.language()) {
    case QLocale::Chinese:
      if (locale.script() == QLocale::TraditionalHanScript ||
          locale.territory() == QLocale::Taiwan) {
        return zh_tw;
      }
      return zh_cn;
    case QLocale::English:
      return en;
    default:
      return zh_cn;
  }
}

QString toString(PlatformType type) {
  switch (type) {
    case PlatformType::windows: return u"PlatformType.windows"_s;
    case PlatformType::macos: return u"PlatformType.macos"_s;
    case PlatformType::linux: return u"PlatformType.linux"_s;
    case PlatformType::android: return u"PlatformType.android"_s;
    case PlatformType::ios: return u"PlatformType.ios"_s;
  }
  return {};
}

QString toString(UpgradeProcessType type) {
  switch (type) {
    case UpgradeProcessType::upgradeUnStart: return u"UpgradeProcessType.upgradeUnStart"_s;
    case UpgradeProcessType::upgradeReadying: return u"UpgradeProcessType.upgradeReadying"_s;
    case UpgradeProcessType::upgrading: return u"UpgradeProcessType.upgrading"_s;
    case UpgradeProcessType::upgradeSuccess: return u"UpgradeProcessType.upgradeSuccess"_s;
    case UpgradeProcessType::upgradeFailed: return u"UpgradeProcessType.upgradeFailed"_s;
  }
  return {};
}
