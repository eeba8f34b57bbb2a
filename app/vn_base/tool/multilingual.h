#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

// A text in Simplified Chinese, Traditional Chinese and English.
class Multilingual final {
 public:
  Multilingual() = default;
  Multilingual(QString zhCn, QString zhTw, QString en)
      : zh_cn(std::move(zhCn)), zh_tw(std::move(zhTw)), en(std::move(en)) {}
  // Keys "zh_cn", "zh_tw", "en"; each empty when missing.
  static Multilingual fromMap(const QVariantMap& map);
  // Any value: one that is no map gives three empty texts; a value of another kind gives its text.
  static Multilingual fromJson(const QVariant& value);

  // The text for `locale`: for Chinese the Traditional text when the script is Han Traditional
  // or the country Taiwan; English for English; Simplified Chinese for every other language.
  QString getCurrentLanguage(const QLocale& locale) const;

  QString zh_cn;
  QString zh_tw;
  QString en;
};

enum class PlatformType { windows, macos, linux, android, ios };
QString toString(PlatformType type);

enum class UpgradeProcessType { upgradeUnStart, upgradeReadying, upgrading, upgradeSuccess, upgradeFailed };
QString toString(UpgradeProcessType type);
