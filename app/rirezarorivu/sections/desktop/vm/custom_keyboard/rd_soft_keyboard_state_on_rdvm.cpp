// The drawn keyboards' sizes on the session, kept in `extraStates` under their names.
#include <QtCore/QMetaObject>

#include <memory>

#include "rd_soft_keyboard_sizing.h"
#include "remote_desktop_vm.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each name is the storage key for one value in `extraStates`; getter and setter share the
// constant so that they meet at the same entry.
const QString kIsPortraitKeyboard = u"isPortraitKeyboard"_s;
const QString kIsLargeScreen = u"isLargeScreen"_s;
const QString kKeysHeight = u"customKeyboardKeysHeight"_s;
const QString kLastWidth = u"lastKeyboardHeightScreenWidth"_s;
const QString kLastHeight = u"lastKeyboardHeightScreenHeight"_s;

// A missing or non-numeric entry reads as 0, so the keys height is 0 until the first calculation.
double readNumber(const QVariantMap& states, const QString& key) {
  bool ok = false;
  const double value = states.value(key).toDouble(&ok);
  return ok ? value : 0;
}

}  // namespace

bool RemoteDesktopVM::isPortraitKeyboard() const { return extraStates.value(kIsPortraitKeyboard).toBool(); }

void RemoteDesktopVM::setIsPortraitKeyboard(bool value) {
  // Stores the flag without telling listeners; the paddings and the total height pick it up when
  // they are next read.
  if (isPortraitKeyboard() != value) extraStates.insert(kIsPortraitKeyboard, value);
}

bool RemoteDesktopVM::isLargeScreen() const { return extraStates.value(kIsLargeScreen).toBool(); }

void RemoteDesktopVM::setIsLargeScreen(bool value) {
  if (isLargeScreen() != value) extraStates.insert(kIsLargeScreen, value);
}

double RemoteDesktopVM::customKeyboardKeysHeight() const { return readNumber(extraStates, kKeysHeight); }

void RemoteDesktopVM::setCustomKeyboardKeysHeight(double value) {
  // Ends the cycle: listeners lay out again after a change, and if that yields the same height,
  // nothing more is announced.
  if (customKeyboardKeysHeight() == value) return;
  extraStates.insert(kKeysHeight, value);
  // Announced after the frame that computed it, so the keyboards lay out once more.
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  // Queued, so it runs from the event loop even when called on the object's own thread.
  QMetaObject::invokeMethod(
      this,
      [weak] {
        const auto self = weak.lock();
        // The lock fails once the session is gone and otherwise keeps it alive through both
        // notifications; `isDisposed` covers a session that is still referenced but already closed
        // down.
        if (!self || self->isDisposed) return;
        self->notifyKeyboardStateChanged();
        self->_notifyListeners();
      },
      Qt::QueuedConnection);
}

double RemoteDesktopVM::customKeyboardTopPadding() const {
  return rd_soft_keyboard_sizing::topPadding(isPortraitKeyboard(), isLargeScreen());
}

double RemoteDesktopVM::customKeyboardBottomPadding() const {
  return rd_soft_keyboard_sizing::bottomPadding(isPortraitKeyboard(), isLargeScreen());
}

double RemoteDesktopVM::customKeyboardTotalHeight() const {
  // Computed at each read: a keys height of 200 gives 266 in portrait.
  return rd_soft_keyboard_sizing::totalHeight(customKeyboardKeysHeight(), isPortraitKeyboard(), isLargeScreen());
}

void RemoteDesktopVM::calculateAndUpdateCustomKeyboardHeight(QSizeF windowSize) {
  // Repeated layouts at one size stop here. A change of height alone goes on, because the limit
  // follows the window height. With nothing stored yet, a 0 by 0 window also counts as unchanged.
  if (readNumber(extraStates, kLastWidth) == windowSize.width() &&
      readNumber(extraStates, kLastHeight) == windowSize.height()) {
    return;
  }
  // Stored before the new height is set, so a further call at this size returns early.
  extraStates.insert(kLastWidth, windowSize.width());
  extraStates.insert(kLastHeight, windowSize.height());
  setCustomKeyboardKeysHeight(rd_soft_keyboard_sizing::calculateCustomKeyboardHeight(windowSize));
}
