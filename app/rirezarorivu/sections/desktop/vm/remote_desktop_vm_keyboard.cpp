// Keyboard forwarding of a remote-desktop view: the hook and toolkit roads, the lock-key state sent
// with every key-down, the modifier remapping of a macOS host, releases of held keys, and the
// session's own shortcuts that every key passes first.
//
// Typed keys are what a user types into the remote, passwords included: no line written here (or
// in the key trace) holds a key, its code or its label.
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

#include <stdexcept>

#include "app_localizations.h"
#include "hardware_keyboard.h"
#include "hot_key_label.h"
#include "l10n.h"
#include "logical_key_id.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multiple_tab_menu_controller.h"
#include "pexa_keyboard_define.h"
#include "rd_vm_text.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "sub_log_logger.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The A key's code as getPexaKey gives it; _fixControlKeyPressedOnMacos compares against it to
// spot an A key-up that had no key-down.
constexpr qint64 kKeyA = 65;
// Entries kept per trace list. At the 51st entry in the third list, _sendKeyboardEvent drops the
// oldest of each list, so a long debug run does not grow them without end.
constexpr int kKeyTraceLimit = 50;
// How often updateHookKeyboard looks whether all keys are up; the switch therefore comes 100 ms
// after the request at the earliest.
constexpr qint64 kHookSwitchIntervalMs = 100;

bool isControlKey(LogicalKeyId key) {
  return key == logical_key::kControl || key == logical_key::kControlLeft || key == logical_key::kControlRight;
}

// The toolkit's key names leave out the lock keys and the modifiers' sides; the window system's key symbol (X11 keysyms
// Shift_L 0xffe1 to Super_R 0xffec) tells which one it was.
LogicalKeyId toolkitLogicalKey(const QKeyEvent& event) {
  using namespace logical_key;
  // These five keys are told apart by the toolkit's own key value, so they return before the
  // window system's symbol is looked at.
  if (event.key() == Qt::Key_Super_L) return kMetaLeft;
  if (event.key() == Qt::Key_Super_R) return kMetaRight;
  if (event.key() == Qt::Key_CapsLock) return kCapsLock;
  if (event.key() == Qt::Key_NumLock) return kNumLock;
  if (event.key() == Qt::Key_ScrollLock) return kScrollLock;
  const LogicalKeyId key = HardwareKeyboard::logicalKeyOf(event);
  // Only a modifier symbol overrides the toolkit's answer. A right Shift arrives as 0xffe2 and
  // becomes kShiftRight; a letter falls to the default and keeps the key found above. The X11 Meta
  // and Super symbols both count as the meta key, each with its side.
  switch (event.nativeVirtualKey()) {
    case 0xffe1: return kShiftLeft;
    case 0xffe2: return kShiftRight;
    case 0xffe3: return kControlLeft;
    case 0xffe4: return kControlRight;
    case 0xffe7:
    case 0xffeb: return kMetaLeft;
    case 0xffe8:
    case 0xffec: return kMetaRight;
    case 0xffe9: return kAltLeft;
    case 0xffea: return kAltRight;
    default: return key;
  }
}

// One entry of the key trace: only its count matters for the check, so it names no key.
QString traceEntry() { return u"key - null"_s; }

}  // namespace

// While this holds, both key roads report a key as handled without sending it, but only after the
// shortcut check, so session shortcuts keep working. A switch that was not stored yet reads as
// false.
bool RemoteDesktopVM::useLocalImeTextInput() const {
  return isHarmonyOS() || extraStates.value(u"isClientIMESwitchOn"_s).toBool();
}

// The hook road: `keyCode` is already a key code, so the remapping goes through
// winHandleKeyboardMap and not through logical keys. Nothing is awaited, so the body has run to
// its end when the call returns, and the answer is true on each path.
QCoro::Task<bool> RemoteDesktopVM::_runMethodSendKeyboardEvents(qint64 keyCode, bool isDown) {
  if (_checkHotKeyPress()) co_return true;
  if (useLocalImeTextInput()) co_return true;
  sendKeyboardEventWithVKey(!isDown, winHandleKeyboardMap(keyCode));
  co_return true;
}

// The task can be dropped here because _runMethodSendKeyboardEvents finishes before it hands the
// task back.
void RemoteDesktopVM::sendKeyboardEventToSession(qint64 keyCode, bool isDown) {
  QCoro::Task<bool> sending = _runMethodSendKeyboardEvents(keyCode, isDown);
}

// Keeps the held-key list and the lock flags for the toolkit road. It has to see the key-up as
// well as the key-down: a missed key-up leaves the key in the list, and then no shortcut matches
// exactly and the check is not armed again.
LogicalKeyId RemoteDesktopVM::_trackToolkitKey(const QKeyEvent& event) {
  const bool isUp = event.type() == QEvent::KeyRelease;
  const LogicalKeyId key = toolkitLogicalKey(event);
  if (key == logical_key::kCapsLock) _capsLockOn(!isUp);
  if (key == logical_key::kNumLock) _numLockOn(!isUp);
  // Without the keyboard hook the held keys are the ones this road saw go down.
  if (isUp) {
    // removeAll does nothing for a key that is not held, so a key-up whose key-down went elsewhere
    // is harmless to the list.
    _toolkitPressedKeys.removeAll(key);
  } else if (key != 0 && !_toolkitPressedKeys.contains(key)) {
    // Auto-repeat delivers several key-downs for one held key. It must stay a single entry,
    // because _isPressCombinationsKey compares the number of held keys. Key 0 means no known key
    // and is left out.
    _toolkitPressedKeys.append(key);
  }
  return key;
}

// The toolkit road for one key event: track it, try the shortcuts, then repair or remap the key
// and send it. True means the event is dealt with, which includes keys that were held back from
// the remote.
bool RemoteDesktopVM::_sendKeyboardEvent(const QKeyEvent& event) {
  const bool isUp = event.type() == QEvent::KeyRelease;
  _debugLog(u"(recv system keyboard event = "_s + (isUp ? u"up"_s : u"down"_s));
  const LogicalKeyId key = toolkitLogicalKey(event);
  // With the text edit showing, keys other than Enter and Backspace stop here, before tracking, so
  // they change neither the held keys nor the lock flags.
  if (isShowTextEdit && key != logical_key::kEnter && key != logical_key::kBackspace) return true;
  // Must come before _checkHotKeyPress, which reads the held keys: otherwise the key that
  // completes a combination would be missing from the list. On the last key-up it leaves the list
  // empty, which arms the shortcut check again.
  _trackToolkitKey(event);
  const bool tracing = SubLogLogger::instance().isDebug();
  if (tracing) keyboardStep1Keys.append(traceEntry());
  // A shortcut's last key is swallowed here, while the modifiers pressed before it have already
  // gone to the remote.
  if (_checkHotKeyPress()) return true;
  if (tracing) keyboardStep2Keys.append(traceEntry());
  if (useLocalImeTextInput()) return true;
  // A repaired key is sent as it was stored and skips the modifier map; any other key goes through
  // _handleKeyboardMap.
  const std::optional<LogicalKeyId> repaired = _fixControlKeyPressedOnMacos(key, isUp);
  const LogicalKeyId sent = repaired ? *repaired : _handleKeyboardMap(key);
  const bool result = sendKeyboardEventWithVKey(isUp, pexa_keyboard_define::getPexaKey(sent), key);
  if (tracing) {
    // The three counts tell where keys stop: a key swallowed by a shortcut is counted in step 1
    // only, one left to the local input method in steps 1 and 2. The difference is logged by the
    // next key that gets this far.
    if (keyboardStep1Keys.size() != keyboardStep2Keys.size() || keyboardStep2Keys.size() != keyboardStep3Keys.size()) {
      VnLogger::debug(u"keyboardStep1: "_s + QString::number(keyboardStep1Keys.size()));
      VnLogger::debug(u"keyboardStep2: "_s + QString::number(keyboardStep2Keys.size()));
      VnLogger::debug(u"keyboardStep3: "_s + QString::number(keyboardStep3Keys.size()));
      VnLogger::debug(u"[remote_desktop_vm_keyboard][_sendKeyboardEvent]"_s);
    }
    if (keyboardStep3Keys.size() > kKeyTraceLimit) {
      // The lists can differ in length, so each is checked before its oldest entry goes.
      for (QStringList* list : {&keyboardStep1Keys, &keyboardStep2Keys, &keyboardStep3Keys}) {
        if (!list->isEmpty()) list->removeFirst();
      }
    }
  }
  return result;
}

// The common exit of both key roads and of the key releases. It applies no shortcut check and no
// remapping, so callers must pass the final code. False without a connector, otherwise the
// connector's answer. A key-up carries state 0.
bool RemoteDesktopVM::sendKeyboardEventWithVKey(bool isUp, qint64 keyCode, LogicalKeyId logicalKey) {
  Q_UNUSED(logicalKey)
  const int state = isUp ? 0 : _getKeyboardState();
  _debugLog(u"send keyboard isUp = "_s + rd_vm_text::boolText(isUp) + u", state = "_s + QString::number(state));
  if (SubLogLogger::instance().isDebug()) keyboardStep3Keys.append(traceEntry());
  const auto connector = _interface();
  if (!connector) return false;
  return connector->_sendKeyboardEventWithVKey(isUp, keyCode, state);
}

void RemoteDesktopVM::sendKeyboardString(const QString& text) {
  if (const auto connector = _interface()) connector->_sendKeyboardString(text);
}

// Bit flags for a key-down: 1 is set each time, 2 for Num Lock, 4 for Caps Lock. Caps Lock alone
// gives 5, both give 7, and no lock gives 1, which still differs from the 0 of a key-up.
int RemoteDesktopVM::_getKeyboardState() const {
  int state = 1;
  if (_isNumLockOn()) state |= 2;
  if (_isCapsLockOn()) state |= 4;
  return state;
}

bool RemoteDesktopVM::_isCapsLockOn() const { return extraStates.value(u"capsLockOn"_s).toBool(); }
bool RemoteDesktopVM::_isNumLockOn() const { return extraStates.value(u"numLockOn"_s).toBool(); }
void RemoteDesktopVM::_capsLockOn(bool on) { extraStates.insert(u"capsLockOn"_s, on); }
void RemoteDesktopVM::_numLockOn(bool on) { extraStates.insert(u"numLockOn"_s, on); }

// Despite the name of the stored value, it holds only a Control key: _fixControlKeyPressedOnMacos
// writes it on a Control key-down and removes it on the key-up. None means no Control is held.
std::optional<LogicalKeyId> RemoteDesktopVM::_getControlPressedKey() const {
  const QVariant stored = extraStates.value(u"lastPressedKey"_s);
  if (!stored.isValid() || stored.isNull()) return std::nullopt;
  return stored.toLongLong();
}

void RemoteDesktopVM::_controlPressedKey(std::optional<LogicalKeyId> key) {
  if (key) {
    extraStates.insert(u"lastPressedKey"_s, qint64(*key));
  } else {
    extraStates.remove(u"lastPressedKey"_s);
  }
}

bool RemoteDesktopVM::_isAKeyPressed() const { return extraStates.value(u"isAKeyPressed"_s).toBool(); }

// Swaps a modifier by the user's map, for a macOS host only. With command mapped to ctrl,
// kMetaLeft becomes sideless kMeta, matches, and comes back as the Control key of the same side.
// Keys without a matching entry return unchanged.
LogicalKeyId RemoteDesktopVM::_handleKeyboardMap(LogicalKeyId key) const {
  if (!multipleTabController || multipleTabController->keyboardMap.empty()) return key;
  if (expressPlatform() != SystemType::macos) return key;
  const LogicalKeyId sideless = _getIgnoreLocationLogicalKeyboardKey(key);
  for (const auto& [type, target] : multipleTabController->keyboardMap) {
    const std::optional<LogicalKeyId> from = _logicalKeyboardKeyFromKeyboardMapType(type);
    if (!from || sideless != *from) continue;
    const std::optional<LogicalKeyId> to = _logicalKeyboardKeyFromKeyboardMapType(target);
    if (!to) continue;
    // The side is read from the key's label, so a key whose label lacks "Left", a sideless one
    // included, comes out as the right-hand key. The first matching entry wins, and a result is
    // not mapped again.
    return _getLocationLogicalKeyboardKey(logical_key::label(key).contains(u"Left"_s), *to);
  }
  return key;
}

// The same map for callers that hold a key code: code to logical key, map, and back to a code. The
// given code is kept when it is unknown, when the map leaves the key alone, or when the target has
// no code.
qint64 RemoteDesktopVM::winHandleKeyboardMap(qint64 keyCode) const {
  LogicalKeyId key = 0;
  try {
    key = pexa_keyboard_define::getLogicalKeyFromPexaKey(int(keyCode));
  } catch (const std::invalid_argument&) {
    return keyCode;
  }
  const LogicalKeyId mapped = _handleKeyboardMap(key);
  if (mapped == key) return keyCode;
  const int code = pexa_keyboard_define::getPexaKey(mapped);
  return code == 0 ? keyCode : code;
}

LogicalKeyId RemoteDesktopVM::_getIgnoreLocationLogicalKeyboardKey(LogicalKeyId key) {
  using namespace logical_key;
  if (key == kControlLeft || key == kControlRight) return kControl;
  if (key == kAltLeft || key == kAltRight) return kAlt;
  if (key == kShiftLeft || key == kShiftRight) return kShift;
  if (key == kMetaLeft || key == kMetaRight) return kMeta;
  return key;
}

// Accepts sided and sideless modifiers alike, since the side is stripped first: left with
// kShiftRight gives kShiftLeft. Other keys pass through.
LogicalKeyId RemoteDesktopVM::_getLocationLogicalKeyboardKey(bool isLeft, LogicalKeyId key) {
  using namespace logical_key;
  switch (_getIgnoreLocationLogicalKeyboardKey(key)) {
    case kControl: return isLeft ? kControlLeft : kControlRight;
    case kAlt: return isLeft ? kAltLeft : kAltRight;
    case kShift: return isLeft ? kShiftLeft : kShiftRight;
    case kMeta: return isLeft ? kMetaLeft : kMetaRight;
    default: return key;
  }
}

std::optional<LogicalKeyId> RemoteDesktopVM::_logicalKeyboardKeyFromKeyboardMapType(KeyboardMapType type) {
  switch (type) {
    case KeyboardMapType::command:
    case KeyboardMapType::windows: return logical_key::kMeta;
    case KeyboardMapType::control:
    case KeyboardMapType::ctrl: return logical_key::kControl;
    case KeyboardMapType::option:
    case KeyboardMapType::alt: return logical_key::kAlt;
  }
  return std::nullopt;
}

// Handles a Control key-up that arrives as the key-up of A. With left Control down and no A
// key-down seen, an A key-up returns kControlLeft, and the caller sends that as the release, so
// Control does not stay down on the remote. After a real A key-down the flag is set and A is
// released normally.
std::optional<LogicalKeyId> RemoteDesktopVM::_fixControlKeyPressedOnMacos(LogicalKeyId key, bool isUp) {
  bool repair = false;
  if (key != 0 && pexa_keyboard_define::getPexaKey(key) == kKeyA) {
    if (isUp) {
      // Read before the next line clears the flag; the other way round, each A key-up under
      // Control would be taken for a Control release.
      repair = _getControlPressedKey().has_value() && !_isAKeyPressed();
      extraStates.insert(u"isAKeyPressed"_s, false);
    } else {
      extraStates.insert(u"isAKeyPressed"_s, true);
    }
  }
  if (isControlKey(key)) _controlPressedKey(isUp ? std::nullopt : std::optional<LogicalKeyId>(key));
  if (!repair) return std::nullopt;
  return _getControlPressedKey().value_or(logical_key::kControl);
}

// The hook and the toolkit road keep separate lists, and the one in use is chosen at each call.
// This is why updateHookKeyboard switches only while nothing is held.
QList<LogicalKeyId> RemoteDesktopVM::getPressedKeys() const {
  const bool hooked = _tabVisibilityNotifier && _tabVisibilityNotifier->enableHookKeybord();
  if (hooked) return multipleTabController ? multipleTabController->getPressedKeys() : QList<LogicalKeyId>();
  return _toolkitPressedKeys;
}

void RemoteDesktopVM::releasePressedKey() {
  const QList<LogicalKeyId> held = getPressedKeys();
  if (held.isEmpty()) return;
  for (LogicalKeyId key : held) {
    const int code = pexa_keyboard_define::getPexaKey(key);
    if (code == 0) continue;
    // The release goes through the same map as the key-down, so the remote lets go of the key it
    // saw pressed: a Command that was sent as Control is released as Control.
    sendKeyboardEventWithVKey(true, winHandleKeyboardMap(code), key);
  }
  _toolkitPressedKeys.clear();
  // While a hot key is being hit, the controller's list is left as it is.
  if (multipleTabController && !multipleTabController->isHotKeyHit) multipleTabController->pressedKeys.clear();
}

void RemoteDesktopVM::resetAllPressedKeys() {
  releasePressedKey();
  _setCanCheckCombinationsKey(true);
}

// Sends key-ups for eight fixed codes whether or not the keys are held, and leaves the held-key
// lists alone.
void RemoteDesktopVM::refreshFunctionKeyboard() {
  for (qint64 code : {160, 161, 162, 163, 164, 165, 91, 92}) sendKeyboardEventWithVKey(true, code);
}

// Switches the keyboard hook once no key is held, so that a key's down and up travel the same
// road. A newer request cancels a waiting one, so the last value wins.
void RemoteDesktopVM::updateHookKeyboard(bool enable) {
  if (keyboardHookTimer) keyboardHookTimer->cancel();
  // A weak pointer, so that a waiting timer does not keep a closed session's view alive.
  std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
  keyboardHookTimer = vn::toolkit::timeSource()->periodic(kHookSwitchIntervalMs, [weak, enable] {
    const std::shared_ptr<RemoteDesktopVM> self = weak.lock();
    if (!self || !self->keyboardHookTimer) return;
    if (!self->getPressedKeys().isEmpty()) return;
    if (self->_tabVisibilityNotifier) self->_tabVisibilityNotifier->setEnableHookKeybord(enable);
    self->keyboardHookTimer->cancel();
    // Destroying the timer from inside its own tick is left to the loop.
    std::shared_ptr<vn::toolkit::Timer> finished(self->keyboardHookTimer.release());
    QMetaObject::invokeMethod(self.get(), [finished] {}, Qt::QueuedConnection);
  });
}

// --- Session shortcuts.

bool RemoteDesktopVM::_isCanCheckCombinationsKey() const {
  // Armed by default, so the first combination works before anything was stored.
  return extraStates.value(u"isCanCheckCombinationsKey"_s, true).toBool();
}

void RemoteDesktopVM::_setCanCheckCombinationsKey(bool on) { extraStates.insert(u"isCanCheckCombinationsKey"_s, on); }

// True once when the held keys are exactly `keys`, in any order and on either side. A hit disarms
// the check until no key is held or a caller arms it again, so auto-repeat does not fire it twice.
// `keys` must be sideless, since only the held keys are reduced.
bool RemoteDesktopVM::_isPressCombinationsKey(const KeyList& keys) {
  QList<LogicalKeyId> held = getPressedKeys();
  if (SubLogLogger::instance().isDebug()) {
    VnLogger::debug(u"[remote_desktop_vm_keyboard][_isPressCombinationsKey] 000000 -- Pressed keys  "_s +
                    QString::number(held.size()));
  }
  if (held.isEmpty()) {
    _setCanCheckCombinationsKey(true);
    return false;
  }
  if (!_isCanCheckCombinationsKey()) return false;
  for (LogicalKeyId& key : held) key = _getIgnoreLocationLogicalKeyboardKey(key);
  // An extra key prevents a match: Control, Alt, Shift and Enter do not trigger Control, Alt and
  // Enter. An empty combination cannot match either, as at least one key is held here.
  if (held.size() != keys.size()) return false;
  for (LogicalKeyId key : keys) {
    if (!held.contains(key)) return false;
  }
  _setCanCheckCombinationsKey(false);
  return true;
}

// Tries the mouse shortcuts, then immersive mode, then the hot-key table, and stops at the first
// hit. The first two arm the check again at once; a hit from the table leaves it disarmed until
// the keys are up.
bool RemoteDesktopVM::_checkHotKeyPress() {
  if (_checkRemoteMouseShortcutKeys()) {
    _setCanCheckCombinationsKey(true);
    return true;
  }
  if (_checkImmerseModeShortcutKeys()) {
    _setCanCheckCombinationsKey(true);
    return true;
  }
  const std::map<HotKey, KeyLists>* table = hotKeyList();
  if (table == nullptr) return false;
  for (const auto& [hotKey, lists] : *table) {
    // Only hot keys of the single type are matched here, each by the first of its key lists.
    if (hot_key::type(hotKey) != HotKeyType::single) continue;
    const KeyList combination = lists.isEmpty() ? KeyList() : lists.first();
    if (_isPressCombinationsKey(combination)) {
      _handleHotKeyPress(hotKey);
      return true;
    }
  }
  return false;
}

bool RemoteDesktopVM::_checkRemoteMouseShortcutKeys() {
  if (isSplitScreenWindow || propertyData.splitScreenEnable) return false;
  // Sensitivity and the tip matter only while the remote mouse is on; otherwise their keys go on
  // to the later checks.
  if (isRemoteMouse()) {
    if (_isPressCombinationsKey(_getMouseIncreaseShortcutKeys())) {
      _setMouseSensitivity(true);
      return true;
    }
    if (_isPressCombinationsKey(_getMouseDecreaseShortcutKeys())) {
      _setMouseSensitivity();
      return true;
    }
    if (_isPressCombinationsKey(_getMouseShowTipShortcutKeys())) {
      setIsShowRemoteMouseTip(!isShowRemoteMouseTip());
      return true;
    }
  }
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const KeyList closeKeys = _getCloseRemoteMouseShortcutKeys();
  if (!closeKeys.isEmpty() && _isPressCombinationsKey(closeKeys)) {
    // Kept before setRemoteMouse changes it; the same shortcut switches the remote mouse on and
    // off.
    const bool wasOn = isRemoteMouse();
    services.sendDataAnalysisEvent(u"远程电脑桌面_键鼠"_s, u"被控端鼠标"_s, wasOn ? u"关闭"_s : u"开启"_s);
    setRemoteMouse(!wasOn);
    if (!propertyData.currentGameMouse) {
      services.showToast(context, isRemoteMouse() ? l10n().beControlledClientMouse() : l10n().controlClientMouse());
    }
    return true;
  }
  using namespace logical_key;
  if (_isPressCombinationsKey(KeyList{kAlt, kShift, kEnter})) {
    const bool gameMouse = propertyData.currentGameMouse;
    services.sendDataAnalysisEvent(u"远程电脑桌面_键鼠"_s, u"游戏鼠标"_s, gameMouse ? u"关闭"_s : u"开启"_s);
    QCoro::Task<QVariant> switching = _menuOperation(u"setGameMouse"_s, {!gameMouse});
    // The game mouse's switch lets the Enter key-down on to the remote; the flag goes back so
    // that the rest of the check still runs.
    _setCanCheckCombinationsKey(true);
  }
  return false;
}

bool RemoteDesktopVM::_checkImmerseModeShortcutKeys() {
  if (isSplitScreenWindow || propertyData.splitScreenEnable) return false;
  if (!_isPressCombinationsKey(_getImmerseModeShortcutKeys())) return false;
  const bool wasOn = propertyData.isImmerseMode;
  RemoteDesktopVMServices::instance().sendDataAnalysisEvent(u"远程电脑桌面_键鼠"_s, u"沉浸模式"_s,
                                                            wasOn ? u"关闭"_s : u"开启"_s);
  QCoro::Task<> switching = setImmerseMode(!wasOn, context);
  return true;
}

KeyList RemoteDesktopVM::_getImmerseModeShortcutKeys() {
  // The letter is the lower-case character code, 120, and is compared for equality with the held
  // keys.
  return KeyList{logical_key::kShift, logical_key::kAlt, LogicalKeyId('x')};
}

// A table entry with no keys yields an empty list, which switches the shortcut off. The default of
// Control, Alt and Enter applies only when there is no table or no entry.
KeyList RemoteDesktopVM::_getCloseRemoteMouseShortcutKeys() const {
  if (const std::map<HotKey, KeyLists>* table = hotKeyList()) {
    const auto entry = table->find(HotKey::switchRemoteMouseKey);
    if (entry != table->end()) return entry->second.isEmpty() ? KeyList() : entry->second.first();
  }
  return KeyList{logical_key::kControl, logical_key::kAlt, logical_key::kEnter};
}

// Unlike the remote-mouse switch there is no default: without a table, an entry or keys the result
// is empty and matches nothing.
KeyList RemoteDesktopVM::_getMouseShortcutKeys(HotKey hotKey) const {
  const std::map<HotKey, KeyLists>* table = hotKeyList();
  if (table == nullptr) return {};
  const auto entry = table->find(hotKey);
  if (entry == table->end() || entry->second.isEmpty()) return {};
  return entry->second.first();
}

namespace {

QString shortcutString(const KeyList& keys) {
  if (keys.isEmpty()) return l10n().not_();
  QStringList names;
  for (LogicalKeyId key : keys) names << pexa_keyboard_define::getLogicalKeyShowName(key);
  return names.join(u"+"_s);
}

}  // namespace

QString RemoteDesktopVM::getMouseIncreaseShortcutString() const { return shortcutString(_getMouseIncreaseShortcutKeys()); }
QString RemoteDesktopVM::getMouseDecreaseShortcutString() const { return shortcutString(_getMouseDecreaseShortcutKeys()); }
QString RemoteDesktopVM::getMouseShowTipShortcutString() const { return shortcutString(_getMouseShowTipShortcutKeys()); }
QString RemoteDesktopVM::getCloseRemoteMouseShortcutString() const {
  return shortcutString(_getCloseRemoteMouseShortcutKeys());
}

// Passes all key lists of the hot key to the label, not just the first one that the matching uses.
// None when the hot key is not in the table.
std::optional<QString> RemoteDesktopVM::getHotkeysLabel(HotKey hotKey) const {
  const std::map<HotKey, KeyLists>* table = hotKeyList();
  if (table == nullptr) return std::nullopt;
  const auto entry = table->find(hotKey);
  if (entry == table->end()) return std::nullopt;
  return hot_key::getLabel(entry->second);
}

// Runs the action of a matched table entry. The caller swallows the key whatever happens here, so
// a hot key whose feature is not enabled still does not reach the remote. Operations are started
// without waiting for their result.
void RemoteDesktopVM::_handleHotKeyPress(HotKey hotKey) {
  switch (hotKey) {
    case HotKey::switchScreenKey: {
      if (pluginType == PluginType::fastcodeProject) return;
      // Steps to the next screen and wraps: with 3 screens, index 2 gives 3 and so 0. With a
      // single screen the result is 0 again.
      int next = propertyData.screenIndex + 1;
      if (next >= propertyData.screenCount) next = 0;
      QCoro::Task<QVariant> switching = _menuOperation(u"switchScreen"_s, {next});
      buildRdMenuList();
      return;
    }
    case HotKey::switchTabKey:
    case HotKey::closeCurrentTab:
    case HotKey::closeCurrentWindow:
    case HotKey::minimizeWindow:
    // No action for these five, yet their keys still count as handled. The remote-mouse switch is
    // normally caught earlier, by _checkRemoteMouseShortcutKeys.
    case HotKey::switchRemoteMouseKey: return;
    case HotKey::fullScreenKey: {
      QCoro::Task<> toggling = handleSetFullScreen();
      return;
    }
    case HotKey::screenShotKey: {
      QCoro::Task<QVariant> shooting = _menuOperation(u"openScreenShot"_s, {channelId});
      return;
    }
    case HotKey::remoteFileTransfer:
      if (checkPlatformFileTransferEnabled()) {
        QCoro::Task<QVariant> opening = _menuOperation(u"openRemoteFile"_s);
      }
      return;
    case HotKey::startVoiceCall:
      if (checkPlatformTextChatEnabled()) {
        QCoro::Task<> requesting = requestTwoWayAudio();
      }
      return;
    case HotKey::startTextChat:
      if (checkPlatformTextChatEnabled()) {
        QCoro::Task<> chatting = chatWithOther();
      }
      return;
    case HotKey::whilteBoardKey:
      if (checkPlatformWhiteboardEnabled()) {
        // Sends the opposite of the stored visibility; a state not stored yet counts as hidden, so
        // the first press shows the board.
        QCoro::Task<QVariant> showing =
            _menuOperation(u"setWhiteBoardVisiable"_s, {!extraStates.value(u"isShowWhiteBoard"_s).toBool()});
      }
      return;
    case HotKey::videoKey: {
      QCoro::Task<QVariant> recording = isRecording ? _menuOperation(u"closeRecord"_s, {true})
                                                    : _menuOperation(u"startRecord"_s);
      return;
    }
    case HotKey::switchMouseTipKey: setIsShowRemoteMouseTip(!isShowRemoteMouseTip()); return;
    case HotKey::increaseMouseSensitivityKey: _setMouseSensitivity(true); return;
    case HotKey::decreaseMouseSensitivityKey: _setMouseSensitivity(); return;
  }
}
