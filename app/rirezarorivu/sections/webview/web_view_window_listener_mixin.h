#pragma once

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>
#include <optional>

class QWidget;
class WebViewController;

namespace vn::toolkit {
class Timer;
}

// The window events a page's window reports; only minimise, focus, restore and close matter.
enum class WebViewWindowEvent { minimize, focus, restore, close, move, resize, blur, maximize, unmaximize,
                                enterFullScreen, leaveFullScreen, dock, undock };
enum class WebViewAppLifecycle { resumed, inactive, hidden, paused, detached };

// Suspends a page's web view 10 s after the page left the screen (and, on pages that follow
// their window, when the window is minimised or the app paused), at once when the app exits (or
// such a page's window closes), and resumes it when the page shows again (or the window is
// focused or restored, or the app resumes). Pages registered with the web-view command manager
// (a non-empty id) report visibility and suspension to it.
class WebViewWindowListenerMixin {
 public:
  static constexpr qint64 kSuspendDelayMs = 10000;

  WebViewWindowListenerMixin();
  virtual ~WebViewWindowListenerMixin();
  WebViewWindowListenerMixin(const WebViewWindowListenerMixin&) = delete;
  WebViewWindowListenerMixin& operator=(const WebViewWindowListenerMixin&) = delete;

  // State start: the exit flag, the window's events and the app's lifecycle from now on.
  void startWindowListener();
  // Stops all three and the suspend timer.
  void disposeWindowListener();

  void suspend(bool immediate = false);
  void resume();
  // Watches `child`: shown counts as visible, hidden as not (the visibility detector).
  void buildWebViewWithVisibilityDetector(QWidget* child, const QString& key = {});
  // The visibility detector's callback.
  void onVisibilityChanged(double visibleFraction);

  // Pages that follow their window handle these; the web pages take the empty handling.
  virtual void onWindowEvent(WebViewWindowEvent event);
  virtual void onAppLifecycleChanged(WebViewAppLifecycle state);

  bool isWindowListenerDisposed() const { return _disposed; }
  bool hasSuspendTimer() const { return _suspendTimer != nullptr; }

 protected:
  // The three members the mixin relies on.
  virtual std::shared_ptr<WebViewController> listenerController() const = 0;
  virtual bool listenerIsVisible() const = 0;
  virtual void listenerSetVisible(bool visible) = 0;
  virtual QString listenerWebviewId() const = 0;
  // Whether the page state is still mounted.
  virtual bool listenerMounted() const { return true; }
  // After the exit flag suspended the view: disposes the page state after the frame.
  virtual void listenerDisposeAfterExit() {}
  // Reports to the command manager (registered pages only); none leaves a value unchanged.
  void updateCommandManagerState(std::optional<bool> isSuspended, std::optional<bool> isVisible);

 private:
  class Watcher;

  bool _disposed = false;
  std::unique_ptr<vn::toolkit::Timer> _suspendTimer;
  QMetaObject::Connection _exitConnection;
  QMetaObject::Connection _lifecycleConnection;
  std::unique_ptr<Watcher> _watcher;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
