#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

class QWidget;

namespace vn::toolkit {

// Lets a top-level window take the whole keyboard, system keys included, while it may and while it
// is the active, visible window; it gives the keyboard back as soon as one of them stops. On X11
// this is a keyboard grab of the window.
class KeyboardHook final : public QObject {
  Q_OBJECT

 public:
  // The hook of `window`, made on first use and owned by the window.
  static KeyboardHook& of(QWidget& window);

  void setCanHook(bool on);
  bool canHook() const { return _canHook; }
  bool isHooked() const { return _hooked; }

 private:
  explicit KeyboardHook(QWidget& window);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void update();

  QPointer<QWidget> _window;
  bool _canHook = false;
  bool _hooked = false;
  // Another client may hold the keyboard for a moment (a menu, a screenshot tool); the grab is
  // asked for again until it succeeds or is no longer wanted.
  QTimer _retry;

  Q_DISABLE_COPY_MOVE(KeyboardHook)
};

}  // namespace vn::toolkit
