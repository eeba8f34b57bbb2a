#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

// What the box's video window does outside its own widgets: its own window, the badge window,
// its message handlers and the usage events. Tests replace it.
class W8VideoServices {
 public:
  using Handler = std::function<QCoro::Task<QCborValue>(QCborMap)>;

  virtual ~W8VideoServices() = default;
  // The native handle of this engine's window; 0 while there is none.
  virtual QCoro::Task<qint64> nativeHandle() = 0;
  virtual QCoro::Task<> hide() = 0;
  virtual QCoro::Task<> setSkipTaskbar(bool on) = 0;
  // On the root monitor, out of the minimised state when `restore`.
  virtual QCoro::Task<> showOnRoot(bool restore) = 0;
  virtual QCoro::Task<bool> isMinimized() = 0;
  virtual QCoro::Task<> setFullScreen(bool on) = 0;
  // Takes the whole keyboard while the window is active (the box gets every key).
  virtual QCoro::Task<> setCanHook(bool on) = 0;
  virtual QCoro::Task<> excludeFromCapture() = 0;
  // The keys the hook takes while it holds the keyboard reach this engine as "keyboardEvent"
  // {"keyCode", "isDown"} window messages.
  virtual void reportHookedKeys() = 0;
  // The system's restore, posted to the window itself.
  virtual void postRestore() = 0;
  virtual QCoro::Task<int> circleFloatWinId() = 0;
  virtual QCoro::Task<> showWindowOnRoot(qint64 windowId) = 0;
  virtual void addHandler(QString method, Handler handler) = 0;
  virtual void removeHandler(QString method) = 0;
  // The usage event of page "W0.8".
  virtual void track(QString action) = 0;

  static W8VideoServices& instance();
  // nullptr puts the product's back.
  static void install(std::shared_ptr<W8VideoServices> services);
};
