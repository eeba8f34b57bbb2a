#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

// A logical key by its 64-bit key id: printable keys by the code point of their lower-case
// character, the rest by the keyboard layer's fixed ids (plane 0x1_0000_0000 for keys without a
// character, plane 0x2_0000_0000 for the sided modifiers, their side-less synonyms and the
// numeric keypad).
using LogicalKeyId = qint64;

// A physical key by its USB HID usage (page 7, the keyboard and keypad page, in the upper half).
using PhysicalKeyId = qint64;

namespace logical_key {

inline constexpr LogicalKeyId kNoCharacterPlane = 0x100000000LL;
inline constexpr LogicalKeyId kSynonymPlane = 0x200000000LL;

inline constexpr LogicalKeyId kSpace = 0x20;

inline constexpr LogicalKeyId kBackspace = kNoCharacterPlane + 0x008;
inline constexpr LogicalKeyId kTab = kNoCharacterPlane + 0x009;
inline constexpr LogicalKeyId kEnter = kNoCharacterPlane + 0x00d;
inline constexpr LogicalKeyId kEscape = kNoCharacterPlane + 0x01b;
inline constexpr LogicalKeyId kDelete = kNoCharacterPlane + 0x07f;
inline constexpr LogicalKeyId kCapsLock = kNoCharacterPlane + 0x104;
inline constexpr LogicalKeyId kNumLock = kNoCharacterPlane + 0x10a;
inline constexpr LogicalKeyId kScrollLock = kNoCharacterPlane + 0x10c;
inline constexpr LogicalKeyId kArrowDown = kNoCharacterPlane + 0x301;
inline constexpr LogicalKeyId kArrowLeft = kNoCharacterPlane + 0x302;
inline constexpr LogicalKeyId kArrowRight = kNoCharacterPlane + 0x303;
inline constexpr LogicalKeyId kArrowUp = kNoCharacterPlane + 0x304;
inline constexpr LogicalKeyId kEnd = kNoCharacterPlane + 0x305;
inline constexpr LogicalKeyId kHome = kNoCharacterPlane + 0x306;
inline constexpr LogicalKeyId kPageDown = kNoCharacterPlane + 0x307;
inline constexpr LogicalKeyId kPageUp = kNoCharacterPlane + 0x308;
inline constexpr LogicalKeyId kInsert = kNoCharacterPlane + 0x407;
inline constexpr LogicalKeyId kPause = kNoCharacterPlane + 0x509;
inline constexpr LogicalKeyId kPrintScreen = kNoCharacterPlane + 0x608;
// F1..F24 are consecutive from here.
inline constexpr LogicalKeyId kF1 = kNoCharacterPlane + 0x801;
constexpr LogicalKeyId functionKey(int n) { return kF1 + (n - 1); }

inline constexpr LogicalKeyId kControlLeft = kSynonymPlane + 0x100;
inline constexpr LogicalKeyId kControlRight = kSynonymPlane + 0x101;
inline constexpr LogicalKeyId kShiftLeft = kSynonymPlane + 0x102;
inline constexpr LogicalKeyId kShiftRight = kSynonymPlane + 0x103;
inline constexpr LogicalKeyId kAltLeft = kSynonymPlane + 0x104;
inline constexpr LogicalKeyId kAltRight = kSynonymPlane + 0x105;
inline constexpr LogicalKeyId kMetaLeft = kSynonymPlane + 0x106;
inline constexpr LogicalKeyId kMetaRight = kSynonymPlane + 0x107;
// Left then right of Control, Shift, Alt and Meta.
inline constexpr LogicalKeyId kSidedFirst = kControlLeft;
inline constexpr LogicalKeyId kSidedLast = kMetaRight;
inline constexpr LogicalKeyId kControl = kSynonymPlane + 0x1f0;
inline constexpr LogicalKeyId kShift = kSynonymPlane + 0x1f2;
inline constexpr LogicalKeyId kAlt = kSynonymPlane + 0x1f4;
inline constexpr LogicalKeyId kMeta = kSynonymPlane + 0x1f6;

inline constexpr LogicalKeyId kNumpadEnter = kSynonymPlane + 0x20d;
inline constexpr LogicalKeyId kNumpadMultiply = kSynonymPlane + 0x22a;
inline constexpr LogicalKeyId kNumpadAdd = kSynonymPlane + 0x22b;
inline constexpr LogicalKeyId kNumpadSubtract = kSynonymPlane + 0x22d;
inline constexpr LogicalKeyId kNumpadDecimal = kSynonymPlane + 0x22e;
inline constexpr LogicalKeyId kNumpadDivide = kSynonymPlane + 0x22f;
// Numpad 0..9 are consecutive from here.
inline constexpr LogicalKeyId kNumpad0 = kSynonymPlane + 0x230;
constexpr LogicalKeyId numpadKey(int digit) { return kNumpad0 + digit; }

// The key of a printable character, by its lower-case form ('A' and 'a' are one key).
LogicalKeyId fromCharacter(char32_t character);

// The label a key shows: the upper-case character of a printable key, the key's name otherwise
// ("F5", "Control Right", "Numpad 7"); the empty text for an id the layer does not name.
QString label(LogicalKeyId id);

}  // namespace logical_key

namespace physical_key {

// The keypad keys as the keyboard reports them, independent of Num Lock.
inline constexpr PhysicalKeyId kNumpad1 = 0x070059;
inline constexpr PhysicalKeyId kNumpad2 = 0x07005a;
inline constexpr PhysicalKeyId kNumpad3 = 0x07005b;
inline constexpr PhysicalKeyId kNumpad4 = 0x07005c;
inline constexpr PhysicalKeyId kNumpad5 = 0x07005d;
inline constexpr PhysicalKeyId kNumpad6 = 0x07005e;
inline constexpr PhysicalKeyId kNumpad7 = 0x07005f;
inline constexpr PhysicalKeyId kNumpad8 = 0x070060;
inline constexpr PhysicalKeyId kNumpad9 = 0x070061;
inline constexpr PhysicalKeyId kNumpad0 = 0x070062;
inline constexpr PhysicalKeyId kNumpadDecimal = 0x070063;

}  // namespace physical_key
