#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>


namespace vn::toolkit {

// What an engine's native window reports. Every callback runs on the engine's event loop.
class WindowManagementListener {
 public:
  virtual ~WindowManagementListener() = default;
  virtual void onWindowMinimize() {}
  virtual void onWindowMaximize() {}
  virtual void onWindowUnmaximize() {}
  // Leaves the minimised state.
  virtual void onWindowRestore() {}
  virtual void onWindowMove() {}
  virtual void onWindowResize() {}
  // The window lost the focus to another window.
  virtual void onWindowBlur() {}
  virtual void onWindowFocus() {}
  // The pointer came over the window or went off it (moves between its own widgets are neither).
  virtual void onWindowMouseEntered() {}
  virtual void onWindowMouseLeft() {}
};

// Window management of one engine: its own top-level window drawn by the app (frameless, on an
// ARGB visual so that rounded corners show the desktop through), the native window actions of its
// title-bar buttons and drag areas, and the events of its native window.
//
// The actions act on the window named by `handle()`: this engine's window unless a caller points
// window management at another window's handle; an action on another engine's window is carried
// to that engine through the multi-window interface.
class WindowManagement final : public QObject {
  Q_OBJECT

 public:
  static WindowManagement& instance();

  // The engine's top-level window; the handle follows it until setHandle names another one.
  void ensureInitialized(QWidget* window);
  QWidget* window() const { return _window; }

  // ARGB visual; false when the native window already exists (its visual cannot change then).
  bool setTransparent();
  void setAsFrameless();
  // Runs `ready` once the window is polished and laid out, on the next turn of the event loop.
  void waitUntilReadyToShow(std::function<void()> ready);

  // The app draws its own title bar of this height.
  static constexpr int kTitleBarHeight = 32;
  int titleBarHeight() const { return kTitleBarHeight; }

  void setHandle(qint64 nativeHandle);
  // The native handle the actions act on; 0 when there is no window yet.
  qint64 handle() const;
  bool actsOnOwnWindow() const;

  QCoro::Task<> show();
  QCoro::Task<> hide();
  QCoro::Task<> minimize();
  QCoro::Task<> maximize();
  QCoro::Task<> unmaximize();
  // Leaves the minimised state.
  QCoro::Task<> restore();
  // A close as by the user: the engine's close handling decides (see setCloseRequestHandler).
  QCoro::Task<> close();
  QCoro::Task<> setFullScreen(bool on);
  // Full screen of the window with `nativeHandle`, leaving the handle the actions act on alone.
  QCoro::Task<> setFullScreenOf(qint64 nativeHandle, bool on);
  bool isMaximized() const;
  bool isMinimized() const;
  bool isFullScreen() const;
  bool isFocused() const;

  // Moves the own window with the pointer that is pressed now: a system move where the window
  // manager offers one, else the drag area moves the window itself (see WindowDragArea). False
  // when the window may not be dragged or there is none.
  bool startDragging();
  bool isDraggable() const;

  // What a user close does in this engine; without a handler the window closes.
  void setCloseRequestHandler(std::function<void()> handler) { _closeRequest = std::move(handler); }

  // Listeners are not owned; a listener removes itself before it goes.
  void addListener(WindowManagementListener* listener);
  void removeListener(WindowManagementListener* listener);

 private:
  WindowManagement() = default;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void notify(void (WindowManagementListener::*callback)());
  void onStateChange(Qt::WindowStates previous);
  // Runs `operation` on the window with `nativeHandle` in the engine that owns it.
  QCoro::Task<> forward(qint64 nativeHandle, QString operation, bool on = false);

  QPointer<QWidget> _window;
  qint64 _handle = 0;
  std::function<void()> _closeRequest;
  QList<WindowManagementListener*> _listeners;

  Q_DISABLE_COPY_MOVE(WindowManagement)
};

}  // namespace vn::toolkit
