#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <optional>
#include <utility>

#include "hot_key.h"

// The rules of the control page that need no widget: how key presses become a hot-key
// combination, when a combination is taken by another hot key, and how a long folder path is
// shortened to fit its field.
namespace control_rules {

// Which of Ctrl, Alt and Shift are held (either side), the pressed key counted.
struct HeldModifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// Left or right Shift, Ctrl, Alt or Meta, or their side-less forms.
bool isModifierKey(LogicalKeyId key);

// One key-down in a hot-key row of kind `type`: the combination to store. A letter reported by
// its upper-case code counts as its lower-case key. Tab alone gives Tab alone in any row (the page
// ignores it); otherwise a `single` row takes the held modifiers and the key, a `multipleNumbers`
// row the held modifiers when the key is one of them. Everything else gives the empty combination.
KeyLists recordCombination(LogicalKeyId key, HeldModifiers held, HotKeyType type);

// One hot key's row as the duplicate check sees it.
struct HotKeyRow {
  HotKey key;
  KeyLists combination;
};

// Whether `combination` (of kind `type`, recorded in `self`'s row) holds a key set that another
// row's combination holds too; the keys of a set are compared without their order.
bool isDuplicate(const KeyLists& combination, HotKeyType type, HotKey self, const QList<HotKeyRow>& rows);

// The widest a path may be shown in the recording folder's field.
inline constexpr int kPathWidth = 330;

// `path` as the field shows it, measured by `width` (the natural one-line width at font size
// 14): unchanged when it fits; else the folder before the last becomes "......" and the folders
// before it go one by one from the back until it fits. None when even the root, "......" and the
// last folder do not fit.
std::optional<QString> shortenPath(const QString& path, const std::function<int(const QString&)>& width,
                                   int maxWidth = kPathWidth);

}  // namespace control_rules
