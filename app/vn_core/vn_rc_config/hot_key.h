#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

#include "logical_key_id.h"

namespace logical_key {
// Whether a stored hot key may hold `id`.
bool isDefined(LogicalKeyId id);
}  // namespace logical_key

enum class HotKeyType { single, multipleNumbers };

// The app's hot keys; the order is the storage order.
enum class HotKey {
  switchScreenKey,
  switchTabKey,
  closeCurrentTab,
  closeCurrentWindow,
  minimizeWindow,
  fullScreenKey,
  screenShotKey,
  remoteFileTransfer,
  startVoiceCall,
  startTextChat,
  whilteBoardKey,
  videoKey,
  switchMouseTipKey,
  switchRemoteMouseKey,
  increaseMouseSensitivityKey,
  decreaseMouseSensitivityKey,
};

inline constexpr int kHotKeyCount = static_cast<int>(HotKey::decreaseMouseSensitivityKey) + 1;

using KeyList = QList<LogicalKeyId>;
using KeyLists = QList<KeyList>;

namespace hot_key {
QList<HotKey> all();
QString storageKey(HotKey key);
// The first hot key, in member order, whose storage key is `name`; none for any other text.
std::optional<HotKey> fromString(const QString& name);
HotKeyType type(HotKey key);
// The default combination; empty for the hot keys without one.
KeyList defaultCombination(HotKey key);
// The default as stored (numbered keys get the digits 1..9, 0 as alternatives).
QString defaultValue(HotKey key);

QString getValue(const KeyLists& lists);
KeyLists getKeyList(const QString& text);
KeyLists convertByType(const KeyList& combination, HotKeyType type);
KeyLists combineAll(const KeyLists& lists, HotKeyType type);
}  // namespace hot_key

// The keys of the keyboard mapping and the codes they are stored as (stable; never renumber).
enum class KeyboardMapType { command, control, option, windows, ctrl, alt };

namespace keyboard_map {
QList<KeyboardMapType> all();
QString name(KeyboardMapType type);
QString storageKey(KeyboardMapType type);
int code(KeyboardMapType type);
std::optional<KeyboardMapType> fromCode(qint64 code);
// The text form "key=<storage key>&value=<code>", and back: read as a query, only "value"
// counts; a text without a decimal "value", or one naming no member, gives none.
QString toString(KeyboardMapType type);
std::optional<KeyboardMapType> fromString(const QString& text);
// windows → control, ctrl → command, alt → option.
QList<std::pair<KeyboardMapType, KeyboardMapType>> defaults();
}  // namespace keyboard_map
