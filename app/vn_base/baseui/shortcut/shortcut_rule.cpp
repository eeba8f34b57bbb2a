/*
 * Turns rules and Qt key events into sets of logical key ids that can be compared with each other.
 * Rules go through createKeySet, which checks their length, and events through keysOf, which joins
 * the modifier flags with the event's own key. Events carry no left or right, so a rule's set must
 * pass through withoutSides before the two are compared.
 */
#include "shortcut_rule.h"

#include <QtGui/QKeyEvent>

#include <stdexcept>

namespace {

// Gives 0 for a key that is not a modifier, which shortcutKeyOf takes as a sign to look further.
LogicalKeyId shortcutModifierKey(int key) {
  switch (key) {
    case Qt::Key_Control:
      return logical_key::kControl;
    case Qt::Key_Shift:
      return logical_key::kShift;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
      return logical_key::kAlt;
    case Qt::Key_Meta:
      return logical_key::kMeta;
    default:
      return 0;
  }
}

LogicalKeyId shortcutKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  if (const LogicalKeyId modifier = shortcutModifierKey(key)) return modifier;
  // Counted from one: F5 lies 4 above F1 and gives functionKey(5).
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return logical_key::functionKey(key - Qt::Key_F1 + 1);
  switch (key) {
    case Qt::Key_Return:
      return logical_key::kEnter;
    case Qt::Key_Enter:
      return logical_key::kNumpadEnter;
    case Qt::Key_Escape:
      return logical_key::kEscape;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; mapped to Tab, the event yields the set {Shift, Tab}.
    case Qt::Key_Backtab:
      return logical_key::kTab;
    case Qt::Key_Backspace:
      return logical_key::kBackspace;
    case Qt::Key_Delete:
      return logical_key::kDelete;
    case Qt::Key_Insert:
      return logical_key::kInsert;
    case Qt::Key_Home:
      return logical_key::kHome;
    case Qt::Key_End:
      return logical_key::kEnd;
    case Qt::Key_PageUp:
      return logical_key::kPageUp;
    case Qt::Key_PageDown:
      return logical_key::kPageDown;
    case Qt::Key_Left:
      return logical_key::kArrowLeft;
    case Qt::Key_Right:
      return logical_key::kArrowRight;
    case Qt::Key_Up:
      return logical_key::kArrowUp;
    case Qt::Key_Down:
      return logical_key::kArrowDown;
    default:
      break;
  }
  // Printable keys: Qt names letters by their upper-case character.
  if (key >= 0x20 && key <= 0x10FFFF && key < Qt::Key_Escape) return logical_key::fromCharacter(char32_t(key));
  // 0 stands for no id, and keysOf then leaves the key out.
  return 0;
}

}  // namespace

// The system is chosen when compiling, but the builder runs at each call of keySet, so a key list
// of the wrong length throws there and not here. A missing builder counts as an empty list and
// throws the same way.
ShortcutRule ShortcutRule::platformAgnostic(std::function<QList<LogicalKeyId>()> apple,
                                            std::function<QList<LogicalKeyId>()> others) {
#if defined(Q_OS_APPLE)
  std::function<QList<LogicalKeyId>()> keys = std::move(apple);
  Q_UNUSED(others)
#else
  std::function<QList<LogicalKeyId>()> keys = std::move(others);
  Q_UNUSED(apple)
#endif
  return {.keySet = [keys] { return createKeySet(keys ? keys() : QList<LogicalKeyId>{}); }, .isPlatformAgnostic = true};
}

QList<ShortcutRule> ShortcutRule::undoRules() {
  // Events bring letters in upper case, so a match with this lower-case one rests on fromCharacter
  // giving both the same id.
  const LogicalKeyId z = logical_key::fromCharacter(U'z');
  return {platformAgnostic([z] { return QList<LogicalKeyId>{logical_key::kMeta, z}; },
                           [z] { return QList<LogicalKeyId>{logical_key::kControl, z}; })};
}

ShortcutKeySet ShortcutRule::createKeySet(const QList<LogicalKeyId>& keys) {
  // The list is counted before duplicates merge: {Control, Control, Z} counts as three and becomes
  // a set of two, while five entries throw even if two are equal.
  if (keys.isEmpty() || keys.size() > 4) throw std::invalid_argument("快捷键组合必须包含1到4个按键");
  return ShortcutKeySet(keys.cbegin(), keys.cend());
}

// Both sides of a modifier fall into one entry, so {ControlLeft, ControlRight, Z} becomes
// {Control, Z} and the result can be smaller than the input.
ShortcutKeySet ShortcutRule::withoutSides(const ShortcutKeySet& keys) {
  ShortcutKeySet result;
  for (const LogicalKeyId key : keys) {
    switch (key) {
      case logical_key::kControlLeft:
      case logical_key::kControlRight:
        result.insert(logical_key::kControl);
        break;
      case logical_key::kShiftLeft:
      case logical_key::kShiftRight:
        result.insert(logical_key::kShift);
        break;
      case logical_key::kAltLeft:
      case logical_key::kAltRight:
        result.insert(logical_key::kAlt);
        break;
      case logical_key::kMetaLeft:
      case logical_key::kMetaRight:
        result.insert(logical_key::kMeta);
        break;
      default:
        result.insert(key);
        break;
    }
  }
  return result;
}

ShortcutKeySet ShortcutRule::keysOf(const QKeyEvent& event) {
  ShortcutKeySet keys;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  if (modifiers & Qt::ControlModifier) keys.insert(logical_key::kControl);
  if (modifiers & Qt::ShiftModifier) keys.insert(logical_key::kShift);
  if (modifiers & Qt::AltModifier) keys.insert(logical_key::kAlt);
  if (modifiers & Qt::MetaModifier) keys.insert(logical_key::kMeta);
  // A modifier pressed by itself may come from both the flags and the key; the set holds it once.
  // At most one key that is no modifier gets in, since other keys still held down are not part of
  // the event.
  if (const LogicalKeyId key = shortcutKeyOf(event)) keys.insert(key);
  return keys;
}
