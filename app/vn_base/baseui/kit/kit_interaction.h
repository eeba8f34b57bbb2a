#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

class QEvent;
class QWidget;

namespace vn::toolkit {
class Timer;
}

namespace vn::kit {

// The pointer, tap, focus and Enter handling that the kit's components share, as an event filter
// on the component. It keeps the interaction flags and tells the component when one changes; the
// component paints from them.
//
// A tap is a left press and a release inside the component; a release outside cancels it. A
// double click counts as a second tap. Keys are never consumed: after the filter has seen Enter
// the component's own handler ignores the key, so it goes on to the parent (a dialog's default
// button, say). Mouse presses and releases are consumed only when the component takes taps.
class KitInteraction final : public QObject {
  Q_OBJECT

 public:
  struct Options {
    // Taps are taken (and not passed to the parent) when set.
    bool takesTaps = true;
    // How long the pressed flag outlives the release; 0 clears it at once.
    int pressHoldMs = 0;
    // The component asks for the focus when a tap ends.
    bool focusOnRelease = false;
    // Keys that run onActivate: the main Enter key and the keypad's Enter.
    bool activateOnReturn = false;
    bool activateOnKeypadEnter = false;
    // While disabled: the hover and focus flags stand still (else they follow and only taps and
    // keys are refused).
    bool freezeWhenDisabled = false;
    // Asks for the focus when first shown while nothing in its window has it.
    bool autoFocus = false;

    // A button: taps, the pressed look held 300 ms, focus on release, both Enter keys, and the
    // focus when first shown.
    static Options button() {
      return {.takesTaps = true, .pressHoldMs = 300, .focusOnRelease = true, .activateOnReturn = true,
              .activateOnKeypadEnter = true, .autoFocus = true};
    }
  };

  KitInteraction(QWidget* component, Options options);
  ~KitInteraction() override;

  bool hovered() const { return _hovered; }
  bool pressed() const { return _pressed; }
  bool hasFocus() const { return _hasFocus; }
  // The focus came with Tab or Backtab; the focus looks show only then.
  bool keyboardFocus() const { return _keyboardFocus; }
  bool disabled() const { return _disabled; }

  void setDisabled(bool disabled);
  void setTakesTaps(bool takes) { _options.takesTaps = takes; }
  // Forgets the hover (a component rebuilt by its owner, say); the next pointer move sets it again.
  void clearHover();

  // A completed tap, unless disabled.
  std::function<void()> onTap;
  // Enter (as configured) while focused, unless disabled; defaults to onTap when unset.
  std::function<void()> onActivate;
  // Pointer entered (after the flag was set) or left (after it was cleared).
  std::function<void(QEvent*)> onEnter;
  std::function<void(QEvent*)> onExit;
  // A press inside, before the flag changes.
  std::function<void(QEvent*)> onPress;

 Q_SIGNALS:
  // Any flag changed; the component has been asked to repaint already.
  void changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setPressed(bool pressed);
  void setHovered(bool hovered);
  bool handleMouse(QEvent* event);
  void handleKey(QEvent* event);
  void handleFocus(QEvent* event, bool in);

  QPointer<QWidget> _component;
  Options _options;
  bool _hovered = false;
  bool _pressed = false;
  bool _tracking = false;
  bool _hasFocus = false;
  bool _keyboardFocus = false;
  bool _disabled = false;
  bool _shownOnce = false;
  std::unique_ptr<vn::toolkit::Timer> _releaseTimer;

  Q_DISABLE_COPY_MOVE(KitInteraction)
};

}  // namespace vn::kit
