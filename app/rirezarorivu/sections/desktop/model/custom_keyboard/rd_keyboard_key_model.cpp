#include "rd_keyboard_key_model.h"

#include <QtCore/QCborValue>

#include <initializer_list>

#include "pexa_map.h"
#include "theme_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Text = std::optional<QString> RdKeyboardKeyModel::*;

// The fourteen texts in the order they are written.
const std::initializer_list<std::pair<const char16_t*, Text>>& textMembers() {
  static const std::initializer_list<std::pair<const char16_t*, Text>> members = {
      {u"text", &RdKeyboardKeyModel::text},
      {u"windowsText", &RdKeyboardKeyModel::windowsText},
      {u"macosText", &RdKeyboardKeyModel::macosText},
      {u"linuxText", &RdKeyboardKeyModel::linuxText},
      {u"androidText", &RdKeyboardKeyModel::androidText},
      {u"iosText", &RdKeyboardKeyModel::iosText},
      {u"harmonyText", &RdKeyboardKeyModel::harmonyText},
      {u"abbreviatedText", &RdKeyboardKeyModel::abbreviatedText},
      {u"windowsAbbreviatedText", &RdKeyboardKeyModel::windowsAbbreviatedText},
      {u"macosAbbreviatedText", &RdKeyboardKeyModel::macosAbbreviatedText},
      {u"linuxAbbreviatedText", &RdKeyboardKeyModel::linuxAbbreviatedText},
      {u"androidAbbreviatedText", &RdKeyboardKeyModel::androidAbbreviatedText},
      {u"iosAbbreviatedText", &RdKeyboardKeyModel::iosAbbreviatedText},
      {u"harmonyAbbreviatedText", &RdKeyboardKeyModel::harmonyAbbreviatedText},
  };
  return members;
}

RdKeyboardKeyModel fromMap(const PexaMap& map) {
  RdKeyboardKeyModel key;
  key.vkCode = map.safeIntValue(u"vkCode"_s);
  for (const auto& [name, member] : textMembers()) key.*member = map.nullableStringValue(QString::fromUtf16(name));
  return key;
}

struct PlatformFields {
  const std::optional<QString>* text;
  const std::optional<QString>* abbreviated;
  const PexaIconData* light;
  const PexaIconData* dark;
};

PlatformFields fieldsOf(const RdKeyboardKeyModel& key, SystemType platform) {
  switch (platform) {
    case SystemType::windows:
      return {&key.windowsText, &key.windowsAbbreviatedText, &key.windowsIcon, &key.windowsDarkIcon};
    case SystemType::linux:
      return {&key.linuxText, &key.linuxAbbreviatedText, &key.linuxIcon, &key.linuxDarkIcon};
    case SystemType::macos:
      return {&key.macosText, &key.macosAbbreviatedText, &key.macosIcon, &key.macosDarkIcon};
    case SystemType::ios:
      return {&key.iosText, &key.iosAbbreviatedText, &key.iosIcon, &key.iosDarkIcon};
    case SystemType::android:
      return {&key.androidText, &key.androidAbbreviatedText, &key.androidIcon, &key.androidDarkIcon};
    case SystemType::harmony:
      return {&key.harmonyText, &key.harmonyAbbreviatedText, &key.harmonyIcon, &key.harmonyDarkIcon};
    case SystemType::kvm:
    case SystemType::pexaw7:
      break;
  }
  return {&key.text, &key.abbreviatedText, &key.icon, &key.darkIcon};
}

PexaIconData firstOf(std::initializer_list<const PexaIconData*> icons) {
  for (const PexaIconData* icon : icons) {
    if (!icon->isNull()) return *icon;
  }
  return {};
}

}  // namespace

QCborMap RdKeyboardKeyModel::toJson() const {
  QCborMap map;
  map.insert(u"vkCode"_s, vkCode);
  for (const auto& [name, member] : textMembers()) {
    const std::optional<QString>& value = this->*member;
    map.insert(QString::fromUtf16(name), value ? QCborValue(*value) : QCborValue(nullptr));
  }
  return map;
}

RdKeyboardKeyModel RdKeyboardKeyModel::fromJson(const QCborMap& map) { return fromMap(PexaMap(map)); }

RdKeyboardKeyModel RdKeyboardKeyModel::fromJson(const QVariantMap& map) { return fromMap(PexaMap(map)); }

RdKeyboardKeyModel RdKeyboardKeyModel::fromJson(const QJsonObject& map) { return fromMap(PexaMap(map)); }

std::optional<QString> RdKeyboardKeyModel::getPlatformText(SystemType platform) const {
  const std::optional<QString>& own = *fieldsOf(*this, platform).text;
  return own ? own : text;
}

std::optional<QString> RdKeyboardKeyModel::getPlatformAbbreviatedText(SystemType platform) const {
  const std::optional<QString>& own = *fieldsOf(*this, platform).abbreviated;
  if (own) return own;
  if (abbreviatedText) return abbreviatedText;
  return getPlatformText(platform);
}

std::optional<QString> RdKeyboardKeyModel::getTextBySource(SystemType platform, KeyboardTextSource source) const {
  return source == KeyboardTextSource::text ? getPlatformText(platform) : getPlatformAbbreviatedText(platform);
}

PexaIconData RdKeyboardKeyModel::getPlatformIcon(const QWidget* context, bool isSelected, SystemType platform) const {
  return getPlatformIconForLook(ThemeUtils::isDarkMode(context), isSelected, platform);
}

PexaIconData RdKeyboardKeyModel::getPlatformIconForLook(bool isDark, bool isSelected, SystemType platform) const {
  const PlatformFields fields = fieldsOf(*this, platform);
  if (isDark && isSelected) return firstOf({&selectedDarkIcon, &selectedIcon, fields.dark, fields.light, &icon});
  if (isDark) return firstOf({fields.dark, fields.light, &icon});
  if (isSelected) return firstOf({&selectedIcon, fields.light, &icon});
  return firstOf({fields.light, &icon});
}
