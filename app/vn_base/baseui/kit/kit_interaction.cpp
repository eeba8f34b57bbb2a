#include "kit_interaction.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QWidget>

#include "time_source.h"

namespace vn::kit {

KitInteraction::KitInteraction(QWidget* component, Options options)
    : QObject(component), _component(component), _options(options) {
  component->installEventFilter(this);
  connect(this, &KitInteraction::changed, component, qOverload<>(&QWidget::update));
}

KitInteraction::~KitInteraction() = default;

void KitInteraction::setDisabled(bool disabled) {
  if (_disabled == disabled) return;
  _disabled = disabled;
  Q_EMIT changed();
}

void KitInteraction::clearHover() { setHovered(false); }

void KitInteraction::setPressed(bool pressed) {
  if (_pressed == pressed) return;
  _pressed = pressed;
  Q_EMIT changed();
}

void KitInteraction::setHovered(bool hovered) {
  if (_hovered == hovered) return;
  _hovered = hovered;
  Q_EMIT changed();
}

bool KitInteraction::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _component) return false;
  switch (event->type()) {
    case QEvent::Enter:
      if (_disabled && _options.freezeWhenDisabled) return false;
      setHovered(true);
      if (onEnter) onEnter(event);
      return false;
    case QEvent::Leave:
      if (_disabled && _options.freezeWhenDisabled) return false;
      setHovered(false);
      if (onExit) onExit(event);
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
      return handleMouse(event);
    case QEvent::KeyPress:
      handleKey(event);
      return false;
    case QEvent::FocusIn:
      handleFocus(event, true);
      return false;
    case QEvent::FocusOut:
      handleFocus(event, false);
      return false;
    case QEvent::Show:
      if (!_shownOnce) {
        _shownOnce = true;
        QWidget* window = _component->window();
        if (_options.autoFocus && window->focusWidget() == nullptr) _component->setFocus(Qt::OtherFocusReason);
      }
      return false;
    default:
      return false;
  }
}

bool KitInteraction::handleMouse(QEvent* event) {
  if (!_options.takesTaps) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  if (event->type() != QEvent::MouseButtonRelease) {
    if (onPress) onPress(event);
    // A new press takes over from the hold of the last release.
    _releaseTimer.reset();
    _tracking = true;
    setPressed(true);
    return true;
  }
  if (!_tracking) return true;
  _tracking = false;
  const bool inside = _component->rect().contains(mouse->position().toPoint());
  if (!inside) {
    setPressed(false);
    return true;
  }
  if (_options.focusOnRelease) _component->setFocus(Qt::MouseFocusReason);
  if (_options.pressHoldMs > 0) {
    _releaseTimer = vn::toolkit::singleShot(_options.pressHoldMs, [this] {
      _releaseTimer.reset();
      setPressed(false);
    });
  } else {
    setPressed(false);
  }
  if (!_disabled && onTap) {
    // The callback may delete the component; nothing of this object is touched afterwards.
    std::function<void()> tap = onTap;
    tap();
  }
  return true;
}

void KitInteraction::handleKey(QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier) || key->key() == Qt::Key_Enter;
  const bool isReturn = key->key() == Qt::Key_Return && !keypad;
  const bool isKeypadEnter = (key->key() == Qt::Key_Enter || key->key() == Qt::Key_Return) && keypad;
  const bool wanted = (isReturn && _options.activateOnReturn) || (isKeypadEnter && _options.activateOnKeypadEnter);
  if (!wanted || _disabled) return;
  std::function<void()> activate = onActivate ? onActivate : onTap;
  if (activate) activate();
}

void KitInteraction::handleFocus(QEvent* event, bool in) {
  if (_disabled && _options.freezeWhenDisabled) return;
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  // Another window or a popup taking the keyboard for a while does not move the focus.
  const bool windowSwitch = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
  if (windowSwitch && (!in || _hasFocus)) return;
  const bool keyboard = in && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
  if (_hasFocus == in && _keyboardFocus == keyboard) return;
  _hasFocus = in;
  _keyboardFocus = keyboard;
  Q_EMIT changed();
}

}  // namespace vn::kit
