#include "logical_key_id.h"

#include <QtCore/QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

const QHash<LogicalKeyId, QString>& namedKeyLabels() {
  using namespace logical_key;
  static const QHash<LogicalKeyId, QString> labels = [] {
    QHash<LogicalKeyId, QString> table{
        {kSpace, u"Space"_s},
        {kBackspace, u"Backspace"_s},
        {kTab, u"Tab"_s},
        {kEnter, u"Enter"_s},
        {kEscape, u"Escape"_s},
        {kDelete, u"Delete"_s},
        {kCapsLock, u"Caps Lock"_s},
        {kNumLock, u"Num Lock"_s},
        {kScrollLock, u"Scroll Lock"_s},
        {kArrowDown, u"Arrow Down"_s},
        {kArrowLeft, u"Arrow Left"_s},
        {kArrowRight, u"Arrow Right"_s},
        {kArrowUp, u"Arrow Up"_s},
        {kEnd, u"End"_s},
        {kHome, u"Home"_s},
        {kPageDown, u"Page Down"_s},
        {kPageUp, u"Page Up"_s},
        {kInsert, u"Insert"_s},
        {kPause, u"Pause"_s},
        {kPrintScreen, u"Print Screen"_s},
        {kControlLeft, u"Control Left"_s},
        {kControlRight, u"Control Right"_s},
        {kShiftLeft, u"Shift Left"_s},
        {kShiftRight, u"Shift Right"_s},
        {kAltLeft, u"Alt Left"_s},
        {kAltRight, u"Alt Right"_s},
        {kMetaLeft, u"Meta Left"_s},
        {kMetaRight, u"Meta Right"_s},
        {kControl, u"Control"_s},
        {kShift, u"Shift"_s},
        {kAlt, u"Alt"_s},
        {kMeta, u"Meta"_s},
        {kNumpadEnter, u"Numpad Enter"_s},
        {kNumpadMultiply, u"Numpad Multiply"_s},
        {kNumpadAdd, u"Numpad Add"_s},
        {kNumpadSubtract, u"Numpad Subtract"_s},
        {kNumpadDecimal, u"Numpad Decimal"_s},
        {kNumpadDivide, u"Numpad Divide"_s},
    };
    for (int n = 1; n <= 24; ++n) {
      table.insert(functionKey(n), u"F"_s + QString::number(n));
    }
    for (int digit = 0; digit <= 9; ++digit) {
      table.insert(numpadKey(digit), u"Numpad "_s + QString::number(digit));
    }
    return table;
  }();
  return labels;
}

}  // namespace

LogicalKeyId logical_key::fromCharacter(char32_t character) {
  const QString text = QString::fromUcs4(&character, 1).toLower();
  return text.isEmpty() ? static_cast<LogicalKeyId>(character)
                        : static_cast<LogicalKeyId>(text.toUcs4().value(0, character));
}

QString logical_key::label(LogicalKeyId id) {
  const auto named = namedKeyLabels().constFind(id);
  if (named != namedKeyLabels().constEnd()) {
    return *named;
  }
  // Printable keys: ids below the first plane are code points.
  if (id > 0x20 && id < kNoCharacterPlane && id <= 0x10ffff) {
    const char32_t character = static_cast<char32_t>(id);
    return QString::fromUcs4(&character, 1).toUpper();
  }
  return {};
}
