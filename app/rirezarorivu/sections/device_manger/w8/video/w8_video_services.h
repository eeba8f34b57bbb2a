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
  // The toolbar's window operations: a message to this window itself, the float window, whether
  // the window really is full screen and the lock of its body to the picture's aspect ratio.
  virtual QCoro::Task<QCborValue> sendToSelf(QString method, QCborMap payload) = 0;
  virtual QCoro::Task<int> floatWinId() = 0;
  virtual QCoro::Task<> hideWindow(qint64 windowId) = 0;
  virtual QCoro::Task<bool> isFullScreen() = 0;
  // Off lifts the lock; the title bar height is in physical pixels.
  virtual QCoro::Task<> setAspectRatio(bool on, int width, int height, int titleBar) = 0;
  virtual void addHandler(QString method, Handler handler) = 0;
  virtual void removeHandler(QString method) = 0;
  // The usage event of page "W0.8".
  virtual void track(QString action) = 0;
  // A usage event of any page, with a value when not empty.
  virtual void trackEvent(QString page, QString action, QString value) = 0;
  // The screenshot folder of the app's settings (made when missing) and the desktop's opener of
  // a folder; tests that take screenshots replace them.
  virtual QCoro::Task<QString> screenshotFolder();
  virtual void openFolder(QString folder);

  static W8VideoServices& instance();
  // nullptr puts the product's back.
  static void install(std::shared_ptr<W8VideoServices> services);
};
