#include "control_key_rules.h"

#include <QtCore/QSet>
#include <QtCore/QStringList>

namespace control_rules {

namespace {

QList<QSet<LogicalKeyId>> keySets(const KeyLists& combination, HotKeyType type) {
  QList<QSet<LogicalKeyId>> sets;
  for (const KeyList& keys : hot_key::combineAll(combination, type)) {
    if (!keys.isEmpty()) sets.append(QSet<LogicalKeyId>(keys.begin(), keys.end()));
  }
  return sets;
}

KeyList heldList(HeldModifiers held) {
  KeyList keys;
  if (held.ctrl) keys.append(logical_key::kControl);
  if (held.alt) keys.append(logical_key::kAlt);
  if (held.shift) keys.append(logical_key::kShift);
  return keys;
}

}  // namespace

bool isModifierKey(LogicalKeyId key) {
  if (key >= logical_key::kSidedFirst && key <= logical_key::kSidedLast) return true;
  return key == logical_key::kControl || key == logical_key::kShift || key == logical_key::kAlt ||
         key == logical_key::kMeta;
}

KeyLists recordCombination(LogicalKeyId key, HeldModifiers held, HotKeyType type) {
  if (key >= 'A' && key <= 'Z') key += 32;
  const bool modifier = isModifierKey(key);
  KeyList keys;
  const bool anyHeld = held.ctrl || held.alt || held.shift;
  // Tab alone is Tab alone in every row, so that moving through the page changes no hot key.
  if (key == logical_key::kTab && !anyHeld) return {KeyList{key}};
  if (type == HotKeyType::multipleNumbers && modifier) {
    keys = heldList(held);
  } else if (type == HotKeyType::single && !modifier) {
    keys = heldList(held);
    if (!keys.isEmpty()) {
      keys.append(key);
    } else if (key == logical_key::kTab) {
      keys.append(key);
    }
  }
  if (keys.isEmpty()) return {};
  KeyLists combination = hot_key::convertByType(keys, type);
  // The landed conversion leaves a numbered key's alternatives to its owner: the number keys.
  if (type == HotKeyType::multipleNumbers && combination.size() == 1) {
    combination.append(KeyList{'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'});
  }
  return combination;
}

bool isDuplicate(const KeyLists& combination, HotKeyType type, HotKey self, const QList<HotKeyRow>& rows) {
  const QList<QSet<LogicalKeyId>> wanted = keySets(combination, type);
  if (wanted.isEmpty()) return false;
  for (const HotKeyRow& row : rows) {
    if (row.key == self) continue;
    for (const QSet<LogicalKeyId>& taken : keySets(row.combination, hot_key::type(row.key))) {
      if (wanted.contains(taken)) return true;
    }
  }
  return false;
}

std::optional<QString> shortenPath(const QString& path, const std::function<int(const QString&)>& width,
                                   int maxWidth) {
  if (width(path) <= maxWidth) return path;
  // The root ("/" here) and then each folder; a trailing separator adds nothing.
  const bool rooted = path.startsWith(u'/');
  QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
  const QString root = rooted ? QStringLiteral("/") : QString();
  const auto joined = [&root](const QStringList& list) -> QString { return root + list.join(u'/'); };
  if (parts.size() < 2) return std::nullopt;
  const QString dots = QStringLiteral("......");
  parts[parts.size() - 2] = dots;
  QString shown = joined(parts);
  while (width(shown) > maxWidth) {
    const qsizetype marker = parts.size() - 2;
    if (marker == 0) return std::nullopt;
    parts.removeAt(marker - 1);
    shown = joined(parts);
  }
  return shown;
}

}  // namespace control_rules
