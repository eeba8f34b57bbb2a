#pragma once

#include <QtCore/QList>

#include <array>
#include <map>

#include "rd_keyboard_key_button_model.h"

// Every key the custom keyboard knows, by Windows virtual-key code, and the key lists built from
// it. The table is made once per process at its first use, the mouse-button labels in the
// language of that moment, and never changes; buttons copied from it share its key models.
class RdKeyboardListVM final {
 public:
  RdKeyboardListVM() = delete;

  // The 149 keys.
  static const std::map<qint64, RdKeyboardKeyButtonModel>& customKeyboardMap();
  // The table's button; for a code it lacks, a new "VK_<code>" button each time (not added).
  static RdKeyboardKeyButtonModel getKeyboardButton(qint64 code);
  // Left, middle and right mouse button.
  static QList<RdKeyboardKeyButtonModel> getMouseKeyButtonList();
  // The modifiers: the left key of each pair (Win with its glyph alone), or with `distinctSide`
  // both keys of every pair, the pairs last to first.
  static QList<RdKeyboardKeyButtonModel> getCombinationsKeyButtonList(bool distinctSide = false);
  // Ctrl, Shift, Alt (Option), Win (Command): left key first.
  static const std::array<std::array<qint64, 2>, 4>& modifierKeyPairs();

  // Builds the table anew at its next use (tests that change the language first).
  static void resetForTesting();
};
