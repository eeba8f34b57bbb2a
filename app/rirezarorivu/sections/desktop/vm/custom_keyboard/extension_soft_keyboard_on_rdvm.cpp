// The on-screen keyboard panel's state on the session: shown or hidden, its mode, the listeners
// of keyboard-state changes, and the hidden field's text changes turned into keys or typed text.
//
// Typed text is what the user types into the remote, passwords included: nothing here logs it.
#include <QtCore/QMetaType>

#include "keyboard_value_model.h"
#include "remote_desktop_vm.h"

void RemoteDesktopVM::setIsShowKeyboard(bool value) {
  if (isShowKeyboard == value) return;
  isShowKeyboard = value;
  notifyKeyboardStateChanged();
  _notifyListeners();
  // Showing the panel ends the menu wheel without telling anyone again.
  if (value && showPointerModeWheel) showPointerModeWheel = false;
}

void RemoteDesktopVM::setKeyboardType(KeyboardModeType type) {
  if (keyboardType == type) return;
  keyboardType = type;
  notifyKeyboardStateChanged();
  _notifyListeners();
}

void RemoteDesktopVM::_openKeyboard() { setIsShowKeyboard(true); }

void RemoteDesktopVM::_dismissKeyboard() { setIsShowKeyboard(false); }

void RemoteDesktopVM::sendKeyboardVKey(qint64 keyCode) {
  sendKeyboardEventWithVKey(false, keyCode);
  sendKeyboardEventWithVKey(true, keyCode);
}

void RemoteDesktopVM::sendKeyboardEvent(std::optional<int> cursor, const std::optional<QString>& text,
                                        const std::optional<QString>& previousText) {
  const std::optional<KeyboardValueModel> model = KeyboardTextDiff::getDiffTextSmart(cursor, text, previousText);
  if (!model) return;
  if (model->type == PexaKeyboardType::string) {
    sendKeyboardString(model->value.isNull() ? QString() : model->value.toString());
    return;
  }
  bool isNumber = false;
  qint64 code = model->value.toLongLong(&isNumber);
  if (!isNumber || model->value.metaType() == QMetaType::fromType<QString>()) code = 8;
  for (int i = 0; i < model->count; ++i) sendKeyboardVKey(code);
}

int RemoteDesktopVM::addKeyboardStateListener(KeyboardStateListener listener) {
  const int id = _nextKeyboardStateListenerId++;
  _keyboardStateListeners.append({id, std::move(listener)});
  return id;
}

void RemoteDesktopVM::removeKeyboardStateListener(int id) {
  for (qsizetype i = 0; i < _keyboardStateListeners.size(); ++i) {
    if (_keyboardStateListeners.at(i).first == id) {
      _keyboardStateListeners.removeAt(i);
      return;
    }
  }
}

void RemoteDesktopVM::notifyKeyboardStateChanged() {
  // A listener may add or remove listeners while it runs.
  const auto listeners = _keyboardStateListeners;
  for (const auto& [id, listener] : listeners) {
    if (listener) listener();
  }
}
