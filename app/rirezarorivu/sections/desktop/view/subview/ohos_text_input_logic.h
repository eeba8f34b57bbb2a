#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include "logical_key_id.h"

// The two rules of the local input-method field: when a change of its text goes out, and when a
// character belongs to a shortcut instead.
class OhosTextInputLogic final {
 public:
  OhosTextInputLogic() = delete;

  // Text goes out when there is some and no composition runs (the composing range is not valid:
  // its start or end is negative).
  static bool shouldSendText(const QString& text, int composingStart, int composingEnd);
  // Control, Alt or Meta (either side; Shift does not count) is among the held keys.
  static bool isHookModifierPressed(const QList<LogicalKeyId>& keys);
};
