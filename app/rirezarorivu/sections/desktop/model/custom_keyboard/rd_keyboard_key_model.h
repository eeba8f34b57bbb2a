#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <optional>

#include "icon/pexa_icon_data.h"
#include "keyboard_display_config_model.h"
#include "system_type.h"

class QWidget;

// One key of the on-screen keyboards and of user shortcuts. The Windows virtual-key code is the
// key's identity and what is sent, whatever the host runs; the host's platform only picks the
// labels and icons (the Windows key reads "Cmd" with a command glyph on a Mac). A null
// PexaIconData is "no icon". Shared read-only between every button, layout and shortcut.
struct RdKeyboardKeyModel {
  qint64 vkCode = 0;
  std::optional<QString> text;
  std::optional<QString> windowsText;
  std::optional<QString> macosText;
  std::optional<QString> linuxText;
  std::optional<QString> androidText;
  std::optional<QString> iosText;
  std::optional<QString> harmonyText;
  std::optional<QString> abbreviatedText;
  std::optional<QString> windowsAbbreviatedText;
  std::optional<QString> macosAbbreviatedText;
  std::optional<QString> linuxAbbreviatedText;
  std::optional<QString> androidAbbreviatedText;
  std::optional<QString> iosAbbreviatedText;
  std::optional<QString> harmonyAbbreviatedText;
  PexaIconData icon;
  PexaIconData darkIcon;
  PexaIconData windowsIcon;
  PexaIconData windowsDarkIcon;
  PexaIconData macosIcon;
  PexaIconData macosDarkIcon;
  PexaIconData linuxIcon;
  PexaIconData linuxDarkIcon;
  PexaIconData androidIcon;
  PexaIconData androidDarkIcon;
  PexaIconData iosIcon;
  PexaIconData iosDarkIcon;
  PexaIconData harmonyIcon;
  PexaIconData harmonyDarkIcon;
  PexaIconData selectedIcon;
  PexaIconData selectedDarkIcon;

  // The code and the fourteen texts in that order, a missing text as null; icons are left out.
  // How a shortcut keeps its keys.
  QCborMap toJson() const;
  // Whatever the map holds: a missing or non-numeric code is 0, a missing text stays none, a
  // text of another type is taken in its text form; no icons.
  static RdKeyboardKeyModel fromJson(const QCborMap& map);
  static RdKeyboardKeyModel fromJson(const QVariantMap& map);
  static RdKeyboardKeyModel fromJson(const QJsonObject& map);

  // The platform's own name, else `text` (either may be none; "" counts as a name).
  std::optional<QString> getPlatformText(SystemType platform) const;
  // The platform's own short label, else `abbreviatedText`, else the platform text.
  std::optional<QString> getPlatformAbbreviatedText(SystemType platform) const;
  std::optional<QString> getTextBySource(SystemType platform, KeyboardTextSource source) const;
  // The icon for the theme in effect at `context` (dark or light) and the selected state.
  PexaIconData getPlatformIcon(const QWidget* context, bool isSelected, SystemType platform) const;
  PexaIconData getPlatformIconForLook(bool isDark, bool isSelected, SystemType platform) const;

  bool operator==(const RdKeyboardKeyModel&) const = default;
};
