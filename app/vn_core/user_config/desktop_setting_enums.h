#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <optional>

// The remote desktop settings' enumerations, as the saved template carries them. JSON and
// settings texts name a member by its name; EnumParser matches names ignoring case.

enum class DesktopResolutionType { origin, auto_ };
enum class PerformanceMode { speed, balance, highQuality, highPerformance, custom };
enum class Clarity { normal, sd, hd, uhd, hf, uhd8k };
enum class FPSType { fps15, fps30, fps60, fps144 };
// Stored and sent by number, which is not the index: see desktopModeNumber.
enum class DesktopMode { intellect, game, realColor, speed, quality };
enum class RenderMode { intellect, d3D, software };
enum class PrivacyModeEnum { working, onlyBlack };
enum class MobileImageQuality { speed, balance, quality };
enum class BoxRotation { zero, ninety, oneEighty, twoSeventy };
enum class CloudStoragePermissionMode { modifyFiles, onlyDownload };
// Mouse mode: number 1 is the pointer, every other number touch.
enum class MouseMode { touch, pointer };
enum class RecordVideoEnum { localRecord, cloudRecord };
enum class ScreenShowStatus { single };
// Which side limited a frame-rate change.
enum class SwitchFpsEnum { none, local, remote, both, clarityDes };
// Which side's display a display setting follows: the controlling or the controlled one.
enum class RdisplayFollowSettingType { followVnccDisplay, followVnrcDisplay };

// Member names by index, one specialisation per enumeration.
template <typename E>
struct EnumNames;

template <>
struct EnumNames<DesktopResolutionType> {
  static constexpr std::array<const char16_t*, 2> names{u"origin", u"auto"};
};
template <>
struct EnumNames<PerformanceMode> {
  static constexpr std::array<const char16_t*, 5> names{u"speed", u"balance", u"highQuality",
                                                        u"highPerformance", u"custom"};
};
template <>
struct EnumNames<Clarity> {
  static constexpr std::array<const char16_t*, 6> names{u"normal", u"sd",  u"hd",
                                                        u"uhd",    u"hf", u"uhd8k"};
};
template <>
struct EnumNames<FPSType> {
  static constexpr std::array<const char16_t*, 4> names{u"fps15", u"fps30", u"fps60", u"fps144"};
};
template <>
struct EnumNames<DesktopMode> {
  static constexpr std::array<const char16_t*, 5> names{u"intellect", u"game", u"realColor",
                                                        u"speed", u"quality"};
};
template <>
struct EnumNames<RenderMode> {
  static constexpr std::array<const char16_t*, 3> names{u"intellect", u"d3D", u"software"};
};
template <>
struct EnumNames<PrivacyModeEnum> {
  static constexpr std::array<const char16_t*, 2> names{u"working", u"onlyBlack"};
};
template <>
struct EnumNames<MobileImageQuality> {
  static constexpr std::array<const char16_t*, 3> names{u"speed", u"balance", u"quality"};
};
template <>
struct EnumNames<BoxRotation> {
  static constexpr std::array<const char16_t*, 4> names{u"zero", u"ninety", u"oneEighty",
                                                        u"twoSeventy"};
};
template <>
struct EnumNames<CloudStoragePermissionMode> {
  static constexpr std::array<const char16_t*, 2> names{u"modifyFiles", u"onlyDownload"};
};

template <>
struct EnumNames<MouseMode> {
  static constexpr std::array<const char16_t*, 2> names{u"touch", u"pointer"};
};
template <>
struct EnumNames<RecordVideoEnum> {
  static constexpr std::array<const char16_t*, 2> names{u"localRecord", u"cloudRecord"};
};
template <>
struct EnumNames<ScreenShowStatus> {
  static constexpr std::array<const char16_t*, 1> names{u"single"};
};
template <>
struct EnumNames<SwitchFpsEnum> {
  static constexpr std::array<const char16_t*, 5> names{u"none", u"local", u"remote", u"both",
                                                        u"clarityDes"};
};
template <>
struct EnumNames<RdisplayFollowSettingType> {
  static constexpr std::array<const char16_t*, 2> names{u"followVnccDisplay", u"followVnrcDisplay"};
};

// The member's name.
template <typename E>
QString enumName(E member) {
  return QString::fromUtf16(EnumNames<E>::names.at(static_cast<std::size_t>(member)));
}

class EnumParser final {
 public:
  EnumParser() = delete;

  // The member whose name equals `text` ignoring case; none for a null, empty or unknown text.
  template <typename E>
  static std::optional<E> parseOrNull(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) {
      return std::nullopt;
    }
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (QStringView(names[i]).compare(*text, Qt::CaseInsensitive) == 0) {
        return static_cast<E>(i);
      }
    }
    return std::nullopt;
  }

  template <typename E>
  static E parseOrDefault(E defaultValue, const std::optional<QString>& text) {
    return parseOrNull<E>(text).value_or(defaultValue);
  }
};
