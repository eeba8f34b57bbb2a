#include "hot_key.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUrlQuery>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

struct HotKeyInfo {
  QString storageKey;
  HotKeyType type;
  KeyList combination;
};

const std::array<HotKeyInfo, kHotKeyCount>& hotKeyInfos() {
  using namespace logical_key;
  using T = HotKeyType;
  static const std::array<HotKeyInfo, kHotKeyCount> infos{{
      {u"switch_screen_key"_s, T::single, {kAlt, 'q'}},
      {u"switch_tab_key"_s, T::multipleNumbers, {kAlt}},
      {u"close_current_tab_key"_s, T::single, {kAlt, 'w'}},
      {u"close_current_window_key"_s, T::single, {kAlt, kShift, 'w'}},
      {u"minimize_window_key"_s, T::single, {kAlt, 'r'}},
      {u"full_screen_key"_s, T::single, {kAlt, kShift, 'z'}},
      {u"screen_shot_key"_s, T::single, {kAlt, kShift, 'q'}},
      {u"remote_file_transfer_key"_s, T::single, {}},
      {u"start_voice_call_key"_s, T::single, {}},
      {u"start_text_chat_key"_s, T::single, {}},
      {u"whilte_board_key"_s, T::single, {kAlt, kShift, 'd'}},
      {u"video_key"_s, T::single, {kAlt, 's'}},
      {u"switch_mouse_tip_key"_s, T::single, {kAlt, 'd'}},
      {u"switch_remote_mouse_key"_s, T::single, {kControl, kAlt, kEnter}},
      {u"increase_mouse_sensitivity_key"_s, T::single, {kAlt, 'z'}},
      {u"decrease_mouse_sensitivity_key"_s, T::single, {kAlt, 'x'}},
  }};
  return infos;
}

const HotKeyInfo& hotKeyInfo(HotKey key) { return hotKeyInfos()[static_cast<size_t>(key)]; }

QString joinIds(const KeyList& keys, QChar separator) {
  QStringList parts;
  for (const LogicalKeyId id : keys) {
    parts.append(QString::number(id));
  }
  return parts.join(separator);
}

// A number or a numeric text; anything else counts as 0.
qint64 safeKeyId(const QJsonValue& value) {
  if (value.isDouble()) {
    return value.toInteger();
  }
  return value.toString().toLongLong();
}

}  // namespace

bool logical_key::isDefined(LogicalKeyId id) {
  // Printable keys are known by their lower-case character only.
  if (id >= 0x20 && id <= 0x7e) {
    return id < 'A' || id > 'Z';
  }
  return id == kEnter || id == kControl || id == kShift || id == kAlt || id == kMeta ||
         (id >= kSidedFirst && id <= kSidedLast);
}

QList<HotKey> hot_key::all() {
  QList<HotKey> keys;
  for (int i = 0; i < kHotKeyCount; ++i) {
    keys.append(static_cast<HotKey>(i));
  }
  return keys;
}

QString hot_key::storageKey(HotKey key) { return hotKeyInfo(key).storageKey; }

std::optional<HotKey> hot_key::fromString(const QString& name) {
  for (const HotKey key : all()) {
    if (storageKey(key) == name) return key;
  }
  return std::nullopt;
}
HotKeyType hot_key::type(HotKey key) { return hotKeyInfo(key).type; }
KeyList hot_key::defaultCombination(HotKey key) { return hotKeyInfo(key).combination; }

QString hot_key::defaultValue(HotKey key) {
  KeyLists lists = convertByType(defaultCombination(key), type(key));
  if (type(key) == HotKeyType::multipleNumbers && !lists.isEmpty()) {
    lists.append(KeyList{'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'});
  }
  return getValue(lists);
}

QString hot_key::getValue(const KeyLists& lists) {
  if (lists.isEmpty() || lists.first().isEmpty()) {
    return {};
  }
  QString text = joinIds(lists.first(), u'+');
  for (qsizetype i = 1; i < lists.size(); ++i) {
    if (!lists[i].isEmpty()) {
      text += u"+["_s + joinIds(lists[i], u',') + u"]"_s;
    }
  }
  return text;
}

KeyLists hot_key::getKeyList(const QString& stored) {
  QString text = stored;
  KeyList alternatives;
  const qsizetype open = text.lastIndexOf(u'[');
  const qsizetype close = text.lastIndexOf(u']');
  if (open >= 0 && close > open) {
    const QJsonDocument document =
        QJsonDocument::fromJson(text.mid(open, close - open + 1).toUtf8());
    for (const QJsonValue& item : document.array()) {
      const qint64 id = safeKeyId(item);
      if (logical_key::isDefined(id)) {
        alternatives.append(id);
      }
    }
    text.remove(open, close - open + 1);
    if (text.startsWith(u'+')) {
      text.remove(0, 1);
    }
    if (text.endsWith(u'+')) {
      text.chop(1);
    }
  }
  KeyList first;
  for (const QString& piece : text.split(u'+')) {
    bool ok = false;
    const qint64 id = piece.toLongLong(&ok);
    if (ok && logical_key::isDefined(id)) {
      first.append(id);
    }
  }
  if (first.isEmpty()) {
    return {};
  }
  KeyLists lists{first};
  if (!alternatives.isEmpty()) {
    lists.append(alternatives);
  }
  return lists;
}

KeyLists hot_key::convertByType(const KeyList& combination, HotKeyType /*type*/) {
  // Both kinds keep the combination as their first list; the alternatives of a numbered key
  // are added by its owner.
  return KeyLists{combination};
}

KeyLists hot_key::combineAll(const KeyLists& lists, HotKeyType type) {
  if (type == HotKeyType::single) {
    return lists;
  }
  if (lists.size() != 2) {
    return {};
  }
  KeyLists combined;
  for (const LogicalKeyId alternative : lists[1]) {
    KeyList one = lists[0];
    one.append(alternative);
    combined.append(one);
  }
  return combined;
}

QList<KeyboardMapType> keyboard_map::all() {
  using T = KeyboardMapType;
  return {T::command, T::control, T::option, T::windows, T::ctrl, T::alt};
}

QString keyboard_map::name(KeyboardMapType type) {
  static const std::array<QString, 6> names{u"command"_s, u"control"_s, u"option"_s,
                                            u"windows"_s, u"ctrl"_s,    u"alt"_s};
  return names[static_cast<size_t>(type)];
}

QString keyboard_map::storageKey(KeyboardMapType type) { return u"key_mapping_"_s + name(type); }

int keyboard_map::code(KeyboardMapType type) {
  // 0 is left unused: a missing preference reads as 0 and must not select a key.
  return static_cast<int>(type) + 1;
}

std::optional<KeyboardMapType> keyboard_map::fromCode(qint64 value) {
  for (const KeyboardMapType type : all()) {
    if (code(type) == value) {
      return type;
    }
  }
  return std::nullopt;
}

QString keyboard_map::toString(KeyboardMapType type) {
  return u"key="_s + storageKey(type) + u"&value="_s + QString::number(code(type));
}

std::optional<KeyboardMapType> keyboard_map::fromString(const QString& text) {
  bool ok = false;
  const qint64 value = QUrlQuery(text).queryItemValue(u"value"_s).toLongLong(&ok);
  if (!ok) {
    return std::nullopt;
  }
  return fromCode(value);
}

QList<std::pair<KeyboardMapType, KeyboardMapType>> keyboard_map::defaults() {
  using T = KeyboardMapType;
  return {{T::windows, T::control}, {T::ctrl, T::command}, {T::alt, T::option}};
}
