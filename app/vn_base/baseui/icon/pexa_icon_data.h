#pragma once

#include <QtCore/QString>

// A glyph of one of the app's icon fonts, by code point: "PexaIcon" (one colour, painted in the
// colour the component asks for), "PexaColorIcon" or "PexaColorWakeupIcons" (pictures that keep
// their own colours).
// Never mirrored for right-to-left text.
class PexaIconData final {
 public:
  static QString pexaIconFamily() { return QStringLiteral("PexaIcon"); }
  static QString pexaColorIconFamily() { return QStringLiteral("PexaColorIcon"); }
  // The device pictures of the hardware lists, painted like PexaColorIcon.
  static QString pexaColorWakeupIconsFamily() { return QStringLiteral("PexaColorWakeupIcons"); }
  bool isColorPicture() const {
    return fontFamily() == pexaColorIconFamily() || fontFamily() == pexaColorWakeupIconsFamily();
  }

  constexpr PexaIconData() = default;
  explicit PexaIconData(int codePoint, QString fontFamily = pexaIconFamily())
      : _codePoint(codePoint), _fontFamily(std::move(fontFamily)) {}

  int codePoint() const { return _codePoint; }
  QString fontFamily() const { return _fontFamily.isEmpty() ? pexaIconFamily() : _fontFamily; }
  bool matchTextDirection() const { return false; }
  bool isNull() const { return _codePoint == 0; }

  bool operator==(const PexaIconData& other) const {
    return _codePoint == other._codePoint && fontFamily() == other.fontFamily();
  }

 private:
  int _codePoint = 0;
  QString _fontFamily;
};

// Glyphs the kit's components use by code point.
namespace PexaGlyphs {
inline PexaIconData close() { return PexaIconData(59361); }        // 0xE7E1
inline PexaIconData closeSmall() { return PexaIconData(59068); }   // 0xE6BC
inline PexaIconData help() { return PexaIconData(59292); }         // 0xE79C
inline PexaIconData unknown() { return PexaIconData(0xE6F7); }     // what an unknown name gives
inline PexaIconData transferring() { return PexaIconData(58966); } // 0xE656
inline PexaIconData failed() { return PexaIconData(59086); }       // 0xE6CE
inline PexaIconData paused() { return PexaIconData(59261); }       // 0xE77D
}  // namespace PexaGlyphs
