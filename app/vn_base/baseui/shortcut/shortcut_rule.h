#pragma once

#include <QtCore/QList>
#include <QtCore/QSet>

#include <functional>

#include "logical_key_id.h"

class QKeyEvent;

// Keys held together; their order does not matter.
using ShortcutKeySet = QSet<LogicalKeyId>;

// One key combination that a ShortcutBlocker swallows. Its keys are given by a builder, so that a
// rule can name different keys on different systems.
struct ShortcutRule {
  std::function<ShortcutKeySet()> keySet;
  // Made by platformAgnostic.
  bool isPlatformAgnostic = false;

  // The rule takes `apple` on Apple systems and `others` everywhere else.
  static ShortcutRule platformAgnostic(std::function<QList<LogicalKeyId>()> apple,
                                       std::function<QList<LogicalKeyId>()> others);
  // Undo: Meta+Z on Apple systems, Control+Z (either Control key) elsewhere.
  static QList<ShortcutRule> undoRules();
  // One to four keys; none or more than four throws std::invalid_argument.
  static ShortcutKeySet createKeySet(const QList<LogicalKeyId>& keys);

  // The keys held in a key event: its modifiers (as side-less keys) and its key.
  static ShortcutKeySet keysOf(const QKeyEvent& event);
  // `keys` with the left and right modifier keys counted as their side-less key: key events carry
  // modifiers without their side.
  static ShortcutKeySet withoutSides(const ShortcutKeySet& keys);
};
