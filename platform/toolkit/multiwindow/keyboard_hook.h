#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <functional>

class QKeyEvent;
class QWidget;
class QWindow;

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

  // What a hooked window does with its keys, as a system keyboard hook would: the program installs
  // it (turning the key into its own key code and handing it to the window's engine) and answers
  // whether it took the key, which then goes no further. Without one the keys flow as usual.
  using KeyReporter = std::function<bool(const QKeyEvent& event)>;
  static void setKeyReporter(KeyReporter reporter);
  // Whether `window` is the native window of a hook that holds the keyboard now.
  static bool isHookedWindow(const QObject* window);
  // Hands a key to the reporter as the hook would while hooked (tests; the native side).
  bool reportKey(const QKeyEvent& event);

 private:
  explicit KeyboardHook(QWidget& window);
  ~KeyboardHook() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void update();

  QPointer<QWidget> _window;
  QPointer<QWindow> _watchedNative;
  bool _canHook = false;
  bool _hooked = false;
  // Another client may hold the keyboard for a moment (a menu, a screenshot tool); the grab is
  // asked for again until it succeeds or is no longer wanted.
  QTimer _retry;

  Q_DISABLE_COPY_MOVE(KeyboardHook)
};

}  // namespace vn::toolkit
