// The window-level hot keys of a session window: switch tab, close tab, close window, minimise.
// Keys reach them from the window's keyboard hook ("keyboardEvent") or, without the hook, from
// the toolkit; what no window-level key takes goes on to the selected session.
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>

#include "app_sub_window_manger.h"
#include "app_sub_window_widget.h"
#include "app_sub_windows_listener_manager.h"
#include "hardware_keyboard.h"
#include "keyboard_hook.h"
#include "multi_window.h"
#include "multiple_tab_menu_controller.h"
#include "pexa_keyboard_define.h"
#include "remote_session_services.h"
#include "sub_log_logger.h"
#include "window_management.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A left or right modifier as the side-less key the hot-key tables hold.
LogicalKeyId hotKeySidelessKey(LogicalKeyId key) {
  switch (key) {
    case logical_key::kControlLeft:
    case logical_key::kControlRight:
      return logical_key::kControl;
    case logical_key::kShiftLeft:
    case logical_key::kShiftRight:
      return logical_key::kShift;
    case logical_key::kAltLeft:
    case logical_key::kAltRight:
      return logical_key::kAlt;
    case logical_key::kMetaLeft:
    case logical_key::kMetaRight:
      return logical_key::kMeta;
    default:
      return key;
  }
}

// Held keys are what the user types, passwords included: a log line tells only how many.
QString hotKeyListText(const QList<LogicalKeyId>& keys) { return QString::number(keys.size()) + u" keys"_s; }

std::optional<int> hotKeyDigitOf(LogicalKeyId key) {
  if (key >= u'0' && key <= u'9') return int(key - u'0');
  return std::nullopt;
}

// The toolkit's keys of the whole engine, seen once per key at the window that receives it.
class HotKeyToolkitFilter final : public QObject {
 public:
  explicit HotKeyToolkitFilter(MultipleTabMenuController& controller)
      : QObject(&controller), _controller(&controller) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A hooked window reports its keys as "keyboardEvent" messages instead.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWindowType() &&
        _controller && !vn::toolkit::KeyboardHook::isHookedWindow(watched)) {
      _controller->showKeyboard(static_cast<const QKeyEvent&>(*event));
    }
    return false;
  }

 private:
  QPointer<MultipleTabMenuController> _controller;
};

QCoro::Task<QCborValue> hotKeyKeyboardEvent(QPointer<MultipleTabMenuController> controller, QCborMap payload) {
  const QCborValue keyCode = payload.value(u"keyCode"_s);
  const QCborValue isDown = payload.value(u"isDown"_s);
  if (!controller) co_return QCborValue(QCborValue::Null);
  if (!keyCode.isInteger() || !isDown.isBool()) {
    VnLogger::warning(u"[multiple_tab_hot_key_mixin] [keyboardEvent] dropped a key without keyCode or isDown"_s);
    co_return QCborValue(QCborValue::Null);
  }
  QCoro::Task<bool> sending = controller->runMethodSendKeyboardEvents(keyCode.toInteger(), isDown.toBool(), true);
  co_await std::move(sending);
  co_return QCborValue(QCborValue::Null);
}

// What the window's hook does with a key it holds: the engine's own "keyboardEvent" with the key's
// product code, as the native side of a hooked window sends it.
bool hotKeyReportHookedKey(const QKeyEvent& event) {
  const LogicalKeyId key = HardwareKeyboard::logicalKeyOf(event);
  const int keyCode = key == 0 ? 0 : pexa_keyboard_define::getPexaKey(key);
  if (keyCode == 0) return false;
  // X reports a held key as a release and a press per repeat; a native hook sees only the
  // repeated presses, and the release of a repeat would let go of a key that is still down.
  if (event.type() == QEvent::KeyRelease && event.isAutoRepeat()) return true;
  QCborMap payload;
  payload.insert(u"keyCode"_s, keyCode);
  payload.insert(u"isDown"_s, event.type() == QEvent::KeyPress);
  AppSubWindowsListenerManager::share().dispatchMessage(u"keyboardEvent"_s, payload, notConfigTarget());
  return true;
}

}  // namespace

void MultipleTabMenuController::initHotKeyAll() {
  _initHotKeyListener();
  _initWindowListener();
  initKeyboardMap();
  initHotKeyList();
}

QCoro::Task<> MultipleTabMenuController::initHotKeyList() {
  std::weak_ptr<bool> alive = _alive;
  RemoteSessionServices& services = RemoteSessionServices::instance();
  bool enable = false;
  std::map<HotKey, KeyLists> list;
  try {
    QCoro::Task<bool> asking = services.hotKeyEnable();
    enable = co_await std::move(asking);
    if (enable) {
      QCoro::Task<std::map<HotKey, KeyLists>> reading = services.hotKeyMap();
      list = co_await std::move(reading);
    }
  } catch (...) {
    VnLogger::warning(u"[multiple_tab_hot_key_mixin] [_initHotKeyList] "_s + windowErrorText(std::current_exception()));
  }
  if (alive.expired()) co_return;
  hotkeyEnable = enable;
  hotKeyList = enable ? std::move(list) : std::map<HotKey, KeyLists>();
  notifyAllHotKeyListChanged();
}

QCoro::Task<> MultipleTabMenuController::initKeyboardMap() {
  std::weak_ptr<bool> alive = _alive;
  try {
    QCoro::Task<std::map<KeyboardMapType, KeyboardMapType>> reading = RemoteSessionServices::instance().keyboardMap();
    std::map<KeyboardMapType, KeyboardMapType> map = co_await std::move(reading);
    if (alive.expired()) co_return;
    keyboardMap = std::move(map);
  } catch (...) {
    VnLogger::warning(u"[multiple_tab_hot_key_mixin] [_initKeyboardMap] "_s +
                      windowErrorText(std::current_exception()));
    if (alive.expired()) co_return;
  }
  notifyAllHotKeyListChanged();
}

void MultipleTabMenuController::notifyAllHotKeyListChanged() {
  for (const _TabElementData& tab : tabList) {
    if (auto* session = dynamic_cast<MultipleTabSession*>(tab.callback.data())) session->onHotKeyListChanged();
  }
}

void MultipleTabMenuController::_initHotKeyListener() {
  QPointer<MultipleTabMenuController> self(this);
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  table.addMethodListener(u"UpdateKeyboardMap"_s, syncWindowMethod([self](const QCborMap&) {
                            if (self) self->initKeyboardMap();
                            return QCborValue(QCborValue::Null);
                          }));
  for (const QString& name : {u"UpdateHotKey"_s, u"UpdateIsSetHotKey"_s}) {
    table.addMethodListener(name, syncWindowMethod([self](const QCborMap&) {
                              if (self) self->initHotKeyList();
                              return QCborValue(QCborValue::Null);
                            }));
  }
}

void MultipleTabMenuController::_initWindowListener() {
  if (vn::toolkit::MultiWindow* host = vn::toolkit::MultiWindow::instance()) {
    bool ok = false;
    const qint64 id = AppSubWindowManger::share().windowId().value_or(QString()).toLongLong(&ok);
    if (ok) {
      [](vn::toolkit::WindowController window) -> QCoro::Task<> {
        try {
          co_await window.setCanHook(false);
        } catch (...) {
          VnLogger::warning(u"[multiple_tab_hot_key_mixin] [setWindowsCanHook] "_s +
                            windowErrorText(std::current_exception()));
        }
      }(vn::toolkit::WindowController(*host, id));
    }
  }
  QPointer<MultipleTabMenuController> self(this);
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  vn::toolkit::KeyboardHook::setKeyReporter(hotKeyReportHookedKey);
  table.removeMethodListener(u"keyboardEvent"_s);
  table.addMethodListener(u"keyboardEvent"_s, [self](QCborMap payload) { return hotKeyKeyboardEvent(self, payload); });
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(new HotKeyToolkitFilter(*this));
}

bool MultipleTabMenuController::showKeyboard(const QKeyEvent& event) {
  const LogicalKeyId key = HardwareKeyboard::logicalKeyOf(event);
  if (key == 0) return false;
  const int keyCode = pexa_keyboard_define::getPexaKey(key);
  if (keyCode == 0) return false;
  const bool isDown = event.type() == QEvent::KeyPress && !event.isAutoRepeat();
  runMethodSendKeyboardEvents(keyCode, isDown, false);
  return false;
}

QCoro::Task<bool> MultipleTabMenuController::runMethodSendKeyboardEvents(qint64 keyCode, bool isDown, bool fromHook) {
  MultipleTabSession* session = currentSession();
  if (session == nullptr || fromHook) {
    LogicalKeyId key = 0;
    try {
      key = pexa_keyboard_define::getLogicalKeyFromPexaKey(int(keyCode));
    } catch (const std::invalid_argument&) {
      VnLogger::warning(u"[multiple_tab_hot_key_mixin] [runMethodSendKeyboardEvents] a key code without a key"_s);
      co_return true;
    }
    const bool handled = _handKeyboardEventWindows(isDown, key);
    // The hot key's action may have closed the tab; ask again.
    session = currentSession();
    if (!handled && fromHook && session != nullptr) session->sendKeyboardEventToSession(keyCode, isDown);
    co_return true;
  }
  const QList<LogicalKeyId> held = pressedKeys;
  pressedKeys.clear();
  for (LogicalKeyId key : held) session->sendKeyboardEventToSession(pexa_keyboard_define::getPexaKey(key), false);
  isHotKeyHit = false;
  canCheckCombinationsKey = true;
  session->setCanCheckCombinationsKey(true);
  co_return false;
}

void MultipleTabMenuController::resetKeysState() {
  canCheckCombinationsKey = true;
  isHotKeyHit = false;
}

bool MultipleTabMenuController::_handKeyboardEventWindows(bool isDown, LogicalKeyId key) {
  // A held key repeats as further presses. When its first press fired a hot key the repeats are
  // the hot key's too: handed on, they would reach whichever session is selected after it ran.
  if (isDown && pressedKeys.contains(key) && firedHotKeyKeys.contains(key)) return true;
  if (isDown && !pressedKeys.contains(key)) {
    pressedKeys.append(key);
  } else if (!isDown) {
    pressedKeys.removeAll(key);
    firedHotKeyKeys.removeAll(key);
  }
  if (pressedKeys.isEmpty()) {
    isHotKeyHit = false;
    firedHotKeyKeys.clear();
  }
  const bool fired = _checkHotKeyPress();
  if (fired && isDown && !firedHotKeyKeys.contains(key)) firedHotKeyKeys.append(key);
  return fired;
}

bool MultipleTabMenuController::_checkHotKeyPress() {
  for (HotKey hotKey : {HotKey::switchTabKey, HotKey::closeCurrentTab, HotKey::closeCurrentWindow,
                        HotKey::minimizeWindow}) {
    const auto entry = hotKeyList.find(hotKey);
    if (entry == hotKeyList.end()) continue;
    if (hot_key::type(hotKey) == HotKeyType::multipleNumbers) {
      for (const KeyList& combination : hot_key::combineAll(entry->second, HotKeyType::multipleNumbers)) {
        if (combination.isEmpty()) continue;
        const std::optional<int> digit = hotKeyDigitOf(combination.last());
        if (!digit) continue;
        if (_isPressCombinationsKey(combination)) {
          isHotKeyHit = true;
          _handleHotKeyPress(*digit);
          return true;
        }
      }
      continue;
    }
    const KeyList combination = entry->second.isEmpty() ? KeyList() : entry->second.first();
    if (_isPressCombinationsKey(combination)) {
      if (_handleSingleTypeHotKeyPress(hotKey)) return true;
      canCheckCombinationsKey = false;
      return false;
    }
  }
  return false;
}

void MultipleTabMenuController::_handleHotKeyPress(int digit) { changeTab(digit == 0 ? 9 : digit - 1); }

bool MultipleTabMenuController::_handleSingleTypeHotKeyPress(HotKey key) {
  if (key != HotKey::closeCurrentTab && key != HotKey::closeCurrentWindow && key != HotKey::minimizeWindow) {
    return false;
  }
  QPointer<MultipleTabMenuController> self(this);
  QTimer::singleShot(0, this, [self, key] {
    if (!self) return;
    QPointer<AppSubWindowWidget> window = self->mainViewCallback;
    switch (key) {
      case HotKey::closeCurrentTab:
        if (window) window->onCloseCurrentTab();
        break;
      case HotKey::closeCurrentWindow:
        if (window) window->_onNativeClose();
        break;
      default:
        [](QCoro::Task<> minimizing) -> QCoro::Task<> {
          try {
            co_await std::move(minimizing);
          } catch (...) {
            VnLogger::warning(u"[multiple_tab_hot_key_mixin] [minimizeWindow] "_s +
                              windowErrorText(std::current_exception()));
          }
        }(vn::toolkit::WindowManagement::instance().minimize());
        break;
    }
    if (!self) return;
    // While the combination is still held its repeats must not fire it again (a held Alt+W
    // would close every tab); the release of the last key resets the state then.
    if (self->pressedKeys.isEmpty()) self->resetKeysState();
    if (key == HotKey::minimizeWindow && self->currentSession() == nullptr) {
      self->pressedKeys.clear();
      self->resetKeysState();
    }
  });
  return true;
}

bool MultipleTabMenuController::_isPressCombinationsKey(const KeyList& combination) {
  QList<LogicalKeyId> pressed = pressedKeys;
  if (SubLogLogger::instance().isDebug()) {
    VnLogger::debug(u"[remote_desktop_vm_keyboard][_isPressCombinationsKey] 000000 -- Pressed keys  "_s +
                    hotKeyListText(pressed));
  }
  if (pressed.isEmpty()) {
    canCheckCombinationsKey = true;
    return false;
  }
  if (!canCheckCombinationsKey && !isHotKeyHit) return false;
  for (LogicalKeyId& key : pressed) key = hotKeySidelessKey(key);
  if (pressed.size() != combination.size()) return false;
  for (LogicalKeyId key : combination) {
    if (!pressed.contains(key)) return false;
  }
  canCheckCombinationsKey = false;
  if (SubLogLogger::instance().isDebug()) {
    VnLogger::debug(u"[remote_desktop_vm_keyboard][_isPressCombinationsKey] 111111 -- Hit the shortcut key ：pressedKeys: "_s +
                    hotKeyListText(pressed) + u" -- keys: "_s + hotKeyListText(combination));
  }
  return true;
}
