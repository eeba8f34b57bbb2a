#include "pexa_keyboard_define.h"

#include <QtCore/QHash>
#include <QtCore/QList>

#include <stdexcept>
#include <string>
#include <utility>

#include "num_lock_state.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using namespace logical_key;

struct KeyTables {
  // In table order: the reverse lookup takes the first key with a code.
  QList<std::pair<LogicalKeyId, int>> keyRows;
  QHash<LogicalKeyId, int> keyMap;
  QHash<LogicalKeyId, int> keyIdMap;
  QHash<PhysicalKeyId, int> keypadMap;
  QHash<QString, int> symbolMap;
  QHash<LogicalKeyId, QString> showNames;
};

QList<std::pair<LogicalKeyId, int>> keyTableRows() {
  QList<std::pair<LogicalKeyId, int>> rows;
  for (int i = 0; i < 26; ++i) {
    rows.append({'a' + i, 65 + i});
  }
  for (int i = 0; i < 10; ++i) {
    rows.append({'0' + i, 48 + i});
  }
  // The toolkit names a shifted key of the digit row by its symbol; like every shifted symbol it
  // has the code of its unshifted key (after the digits, so a code still gives back the digit).
  const char shiftedDigits[] = ")!@#$%^&*(";
  for (int i = 0; i < 10; ++i) {
    rows.append({LogicalKeyId(shiftedDigits[i]), 48 + i});
  }
  for (int n = 1; n <= 24; ++n) {
    rows.append({functionKey(n), 111 + n});
  }
  const std::pair<LogicalKeyId, int> named[] = {
      {'|', 220},
      {kEscape, 27}, {kTab, 9}, {kCapsLock, 20},
      {kShift, 16}, {kShiftLeft, 160}, {kShiftRight, 161},
      {kControl, 17}, {kControlLeft, 162}, {kControlRight, 163},
      {kMeta, 91}, {kMetaLeft, 91}, {kMetaRight, 92},
      {kAlt, 18}, {kAltLeft, 164}, {kAltRight, 165},
      {kSpace, 32}, {kEnter, 13}, {kBackspace, 8},
      {kPrintScreen, 44}, {kScrollLock, 145}, {kPause, 19},
      {kInsert, 45}, {kDelete, 46}, {kHome, 36}, {kEnd, 35}, {kPageUp, 33}, {kPageDown, 34},
      {kArrowUp, 38}, {kArrowLeft, 37}, {kArrowDown, 40}, {kArrowRight, 39},
      {'`', 192}, {'~', 192},
      {'-', 189}, {'_', 189},
      {'=', 187}, {'+', 187},
      {'[', 219}, {'{', 219},
      {']', 221}, {'}', 221},
      {'\\', 220},
      {';', 186}, {':', 186},
      {'"', 222}, {'\'', 222},
      {',', 188}, {'<', 188},
      {'.', 190}, {'>', 190},
      {'/', 191}, {'?', 191},
      {kNumLock, 144},
  };
  for (const auto& row : named) {
    rows.append(row);
  }
  for (int digit = 0; digit <= 9; ++digit) {
    rows.append({numpadKey(digit), 96 + digit});
  }
  const std::pair<LogicalKeyId, int> numpadOperators[] = {
      {kNumpadDivide, 111}, {kNumpadMultiply, 106}, {kNumpadSubtract, 109}, {kNumpadAdd, 107},
      {kNumpadEnter, 13}, {kNumpadDecimal, 110},
  };
  for (const auto& row : numpadOperators) {
    rows.append(row);
  }
  return rows;
}

const KeyTables& tables() {
  static const KeyTables built = [] {
    KeyTables t;
    t.keyRows = keyTableRows();
    for (const auto& [key, code] : t.keyRows) {
      t.keyMap.insert(key, code);
    }
    t.keyIdMap = {{0xff1f, 191}, {0xff5e, 192}, {0x00b7, 192}};
    t.keypadMap = {
        {physical_key::kNumpad0, 45}, {physical_key::kNumpad1, 35},
        {physical_key::kNumpad2, 40}, {physical_key::kNumpad3, 34},
        {physical_key::kNumpad4, 37}, {physical_key::kNumpad5, 12},
        {physical_key::kNumpad6, 39}, {physical_key::kNumpad7, 36},
        {physical_key::kNumpad8, 38}, {physical_key::kNumpad9, 33},
        {physical_key::kNumpadDecimal, 46},
    };
    for (int i = 0; i < 26; ++i) {
      t.symbolMap.insert(QString(QChar(u'a' + i)), 65 + i);
    }
    for (int i = 0; i < 10; ++i) {
      t.symbolMap.insert(QString(QChar(u'0' + i)), 48 + i);
    }
    const std::pair<const char16_t*, int> symbols[] = {
        {u" ", 32},  {u"`", 192}, {u"*", 106}, {u"-", 189}, {u"+", 107}, {u"=", 187},
        {u"[", 219}, {u"]", 221}, {u"\\", 220}, {u";", 186}, {u"'", 222}, {u",", 188},
        {u".", 190}, {u"/", 191},
    };
    for (const auto& [text, code] : symbols) {
      t.symbolMap.insert(QString::fromUtf16(text), code);
    }
    t.showNames = {
        {kControl, u"Ctrl"_s},          {kAlt, u"Alt"_s},
        {kMeta, u"Win"_s},              {kShift, u"Shift"_s},
        {kShiftLeft, u"Shift Left"_s},  {kShiftRight, u"Shift Right"_s},
    };
    return t;
  }();
  return built;
}

pexa_keyboard_define::NumLockReader& numLockReader() {
  static pexa_keyboard_define::NumLockReader reader;
  return reader;
}

bool numLockOn() {
  const auto& reader = numLockReader();
  return reader ? reader() : vn::platform::isNumLockOn();
}

}  // namespace

int pexa_keyboard_define::getPexaKey(LogicalKeyId key, std::optional<PhysicalKeyId> physicalKey) {
  const KeyTables& t = tables();
  if (physicalKey) {
    const auto keypad = t.keypadMap.constFind(*physicalKey);
    if (keypad != t.keypadMap.constEnd() && !numLockOn()) {
      return *keypad;
    }
  }
  const auto mapped = t.keyMap.constFind(key);
  if (mapped != t.keyMap.constEnd()) {
    return *mapped;
  }
  return t.keyIdMap.value(key, 0);
}

LogicalKeyId pexa_keyboard_define::getLogicalKeyFromPexaKey(int code) {
  for (const auto& [key, keyCode] : tables().keyRows) {
    if (keyCode == code) {
      return key;
    }
  }
  throw std::invalid_argument("no logical key has the key code " + std::to_string(code));
}

std::optional<int> pexa_keyboard_define::getPexaKeyFromSymbolKey(const QString& text) {
  const auto found = tables().symbolMap.constFind(text);
  if (found == tables().symbolMap.constEnd()) {
    return std::nullopt;
  }
  return *found;
}

QString pexa_keyboard_define::getLogicalKeyShowName(LogicalKeyId key) {
  LogicalKeyId shown = key;
  if (key == kControlLeft || key == kControlRight) {
    shown = kControl;
  } else if (key == kAltLeft || key == kAltRight) {
    shown = kAlt;
  } else if (key == kMetaLeft || key == kMetaRight) {
    shown = kMeta;
  }
  const auto name = tables().showNames.constFind(shown);
  if (name != tables().showNames.constEnd()) {
    return *name;
  }
  return logical_key::label(key);
}

void pexa_keyboard_define::setNumLockReader(NumLockReader reader) {
  numLockReader() = std::move(reader);
}
