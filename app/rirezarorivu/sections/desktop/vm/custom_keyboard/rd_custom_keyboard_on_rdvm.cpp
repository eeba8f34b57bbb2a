// Combination keys and the first-use hints of the on-screen keyboard on the session.
//
// Keys are what the user types into the remote: no line written here holds a key or its code.
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>

#include <exception>
#include <memory>

#include "app_window_manager.h"
#include "rd_custom_keyboard_vm.h"
#include "remote_desktop_vm.h"
#include "sub_window_custom_keyboard_store.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kKeyDownToastMs = 3000;
constexpr qint64 kFirstUseDismissMs = 5000;

bool sameKey(const RdKeyboardKeyButtonModel& a, const RdKeyboardKeyButtonModel& b) {
  return a.sharedKeyModel() == b.sharedKeyModel() && a.vkCode() == b.vkCode();
}

// The main window's keyboard store answers these for a host; true when it keeps nothing.
QCoro::Task<bool> askFirstUse(QString method, QString remoteId) {
  QCborMap request;
  request.insert(QStringLiteral("remoteId"), remoteId);
  try {
    QCoro::Task<QCborValue> asking = AppWindowManager::share().sendMessageToMain(method, request);
    const QCborValue answer = co_await std::move(asking);
    co_return answer.isBool() && answer.toBool();
  } catch (const std::exception& error) {
    const QString text = QStringLiteral("[rd_custom_keyboard_on_rdvm] [askFirstUse] ") + method +
                         QStringLiteral(" failed: ") + QString::fromUtf8(error.what());
    VnLogger::debug(text);
  } catch (...) {
    const QString text = QStringLiteral("[rd_custom_keyboard_on_rdvm] [askFirstUse] ") + method + QStringLiteral(" failed");
    VnLogger::debug(text);
  }
  co_return false;
}

}  // namespace

void RemoteDesktopVM::setIsCombinationsModeEnabled(bool on) {
  if (isCombinationsModeEnabled == on) return;
  isCombinationsModeEnabled = on;
  currentPressedMainKey.reset();
  if (combinationsKeyDownToastTimer) combinationsKeyDownToastTimer->cancel();
  if (on) {
    dismissFirstUseCombinationKeyTip();
  } else {
    setIsFirstUseCombinationKey(false);
  }
  _notifyListeners();
}

void RemoteDesktopVM::setSelectedCombinationsKeys(QList<RdKeyboardKeyButtonModel> keys) {
  selectedCombinationsKeys = std::move(keys);
  _notifyListeners();
}

void RemoteDesktopVM::setCurrentPressedMainKey(std::optional<RdKeyboardKeyButtonModel> key) {
  if (currentPressedMainKey.has_value() == key.has_value() &&
      (!key || sameKey(*currentPressedMainKey, *key))) {
    return;
  }
  currentPressedMainKey = std::move(key);
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  combinationsKeyDownToastTimer = vn::toolkit::singleShot(kKeyDownToastMs, [weak] {
    if (const auto self = weak.lock(); self && !self->isDisposed) self->setCurrentPressedMainKey(std::nullopt);
  });
  _notifyListeners();
}

bool RemoteDesktopVM::isSelectedCombinationsKey(const RdKeyboardKeyButtonModel& key) const {
  for (const auto& selected : selectedCombinationsKeys) {
    if (sameKey(selected, key) || selected.vkCode() == key.vkCode()) return true;
  }
  return false;
}

void RemoteDesktopVM::toggleSelectedCombinationsKey(const RdKeyboardKeyButtonModel& key, bool select) {
  QList<RdKeyboardKeyButtonModel> keys = selectedCombinationsKeys;
  const qint64 code = key.vkCode();
  if (RdCustomKeyboardVM::isModifierKey(code)) {
    keys.removeIf([code](const RdKeyboardKeyButtonModel& selected) {
      return RdCustomKeyboardVM::isSameLogicalModifierKey(selected.vkCode(), code);
    });
  } else if (select) {
    keys.removeIf([code](const RdKeyboardKeyButtonModel& selected) { return selected.vkCode() == code; });
  } else {
    keys.removeIf([&key](const RdKeyboardKeyButtonModel& selected) { return sameKey(selected, key); });
  }
  if (select) keys.append(key);
  setSelectedCombinationsKeys(std::move(keys));
}

void RemoteDesktopVM::handleCombinationKeyEvent(const RdKeyboardKeyButtonModel& key, bool isUp) {
  if (isCombinationsModeEnabled && !selectedCombinationsKeys.isEmpty()) {
    // A copy: a key event may change the selection while it is sent.
    const QList<RdKeyboardKeyButtonModel> modifiers = selectedCombinationsKeys;
    if (!isUp) {
      for (const auto& modifier : modifiers) sendKeyboardEventWithVKey(false, modifier.vkCode());
      sendKeyboardEventWithVKey(false, key.vkCode());
      setCurrentPressedMainKey(key);
    } else {
      sendKeyboardEventWithVKey(true, key.vkCode());
      for (const auto& modifier : modifiers) sendKeyboardEventWithVKey(true, modifier.vkCode());
    }
    return;
  }
  sendKeyboardEventWithVKey(isUp, key.vkCode());
  if (!isUp) setCurrentPressedMainKey(std::nullopt);
}

bool RemoteDesktopVM::handleCombinationSelectionChanged(const RdKeyboardKeyButtonModel& key, bool selected) {
  if (!selected) {
    toggleSelectedCombinationsKey(key, false);
    return true;
  }
  const qint64 code = key.vkCode();
  if (RdCustomKeyboardVM::isModifierKey(code)) {
    for (const auto& chosen : selectedCombinationsKeys) {
      if (chosen.vkCode() != code && RdCustomKeyboardVM::isSameLogicalModifierKey(chosen.vkCode(), code)) {
        // The other side of a chosen modifier is typed with the selection instead of chosen.
        handleCombinationKeyEvent(key, false);
        handleCombinationKeyEvent(key, true);
        return false;
      }
    }
  }
  if (isSelectedCombinationsKey(key)) return true;
  for (const auto& chosen : selectedCombinationsKeys) {
    if (RdCustomKeyboardVM::isSameLogicalModifierKey(chosen.vkCode(), code)) return true;
  }
  toggleSelectedCombinationsKey(key, true);
  return true;
}

void RemoteDesktopVM::setIsFirstUseCustomKeyboard(bool value) {
  if (isFirstUseCustomKeyboard == value) return;
  isFirstUseCustomKeyboard = value;
  _notifyListeners();
}

void RemoteDesktopVM::setIsFirstUseCombinationKey(bool value) {
  if (value || !isFirstUseCombinationKey) return;
  isFirstUseCombinationKey = false;
  _notifyListeners();
}

QCoro::Task<> RemoteDesktopVM::_loadKeyboardFirstUseFlags() {
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  const QString id = remoteId;
  QCoro::Task<bool> askingKeyboard = askFirstUse(QStringLiteral("getIsFirstUseCustomKeyboard"), id);
  const bool customKeyboard = co_await std::move(askingKeyboard);
  QCoro::Task<bool> askingCombination = askFirstUse(QStringLiteral("getIsFirstUseCombinationKey"), id);
  const bool combinationKey = co_await std::move(askingCombination);
  const auto self = weak.lock();
  if (!self || self->isDisposed) co_return;
  if (self->isFirstUseCustomKeyboard != customKeyboard || self->isFirstUseCombinationKey != combinationKey) {
    self->isFirstUseCustomKeyboard = customKeyboard;
    self->isFirstUseCombinationKey = combinationKey;
    self->_notifyListeners();
  }
}

void RemoteDesktopVM::dismissFirstUseCustomKeyboardTip() {
  if (!isFirstUseCustomKeyboard || (_firstUseCustomKeyboardTimer && _firstUseCustomKeyboardTimer->isActive())) return;
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  _firstUseCustomKeyboardTimer = vn::toolkit::singleShot(kFirstUseDismissMs, [weak] {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    self->setIsFirstUseCustomKeyboard(false);
    SubWindowCustomKeyboardStore::_instance().setIsFirstUseCustomKeyboard(self->remoteId);
  });
}

void RemoteDesktopVM::dismissFirstUseCombinationKeyTip() {
  if (!isFirstUseCombinationKey || (_firstUseCombinationKeyTimer && _firstUseCombinationKeyTimer->isActive())) return;
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  _firstUseCombinationKeyTimer = vn::toolkit::singleShot(kFirstUseDismissMs, [weak] {
    const auto self = weak.lock();
    if (!self || self->isDisposed) return;
    if (self->isFirstUseCombinationKey) self->setIsFirstUseCombinationKey(false);
    SubWindowCustomKeyboardStore::_instance().setIsFirstUseCombinationKey(self->remoteId);
  });
}
