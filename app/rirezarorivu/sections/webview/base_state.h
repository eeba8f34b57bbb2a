#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "destination_handler_type.h"
#include "kit/kit_future.h"
#include "web_view_window_listener_mixin.h"

class NavigatorNotifier;
class WebViewController;

namespace vn::toolkit {
class Timer;
}

// The named arguments of BaseState::buildWithTabLifecycle.
struct BaseStateTabLifecycle {
  bool forceActive = false;
  std::function<void()> onActivated;
  std::function<void()> onDeactivated;
};

// What every web page keeps of its web view: the view, its controller, whether the page is
// visible and, for destinations of the main window's navigation, whether the destination is
// active. A registered page (non-empty web-view id) tells the command manager of each change.
//
// Window events and the app's lifecycle do nothing to these pages: their views are suspended 10 s
// after they leave the screen, at once when the app exits, and resumed when they show again.
class BaseState : public QObject, public WebViewWindowListenerMixin {
  Q_OBJECT

 public:
  static constexpr qint64 kSuspendDelayMs = WebViewWindowListenerMixin::kSuspendDelayMs;

  // What the page shows, told whether the page became active in this build.
  using TabBuilder = std::function<QWidget*(QWidget* context, bool becameActive)>;
  using TabLifecycle = BaseStateTabLifecycle;

  explicit BaseState(QString webViewId, QObject* parent = nullptr);
  ~BaseState() override;

  const QString& webViewId() const { return _webViewId; }
  // State start: window listener, language listener, registration (a non-empty id only).
  void start(bool visible);
  // Unregisters, disposes the view, stops listening.
  void end();

  const std::shared_ptr<WebViewController>& controller() const { return _controller; }
  void setController(std::shared_ptr<WebViewController> controller);
  QWidget* webview() const { return _webview; }
  // The page's web view; it is watched for being shown and hidden.
  void setWebview(QWidget* webview);
  // Disposes the view once and forgets it (the controller stays until the page clears it).
  void disposeWebview();

  bool isPageVisible() const { return _visible; }
  // The visibility detector's report: shown resumes at once, hidden suspends after 10 s.
  void setPageVisible(bool visible);
  bool isSuspended() const { return _suspended; }

  // Sends `event` with its JSON data to the page ("PX.Client.triggerEvent").
  void triggerEvent(const QString& event, const QString& json);
  // The UI language changed; pages rebuild their address here.
  virtual void updateLanguage() {}

  // What the page shows on this build: the builder's widget while its destination is active
  // (always with forceActive, and where no navigation exists), else an empty box of no size.
  // Leaving the destination disposes the view after the frame and clears the controller.
  QWidget* buildWithTabLifecycle(QWidget* context, const TabBuilder& builder, DestinationHandlerType type,
                                 const TabLifecycle& lifecycle = {});
  bool isTabActive() const { return _active; }
  // The navigation read by buildWithTabLifecycle (tests; none: the engine's provider scope).
  static void setNavigatorForTest(NavigatorNotifier* navigator, bool present = true);

  // WebViewWindowListenerMixin: no effect on web pages.
  void onWindowEvent(WebViewWindowEvent event) override;
  void onAppLifecycleChanged(WebViewAppLifecycle state) override;

 Q_SIGNALS:
  void visibilityChanged(bool visible);
  // The destination changed: the page builds again (buildWithTabLifecycle).
  void rebuildRequested();

 protected:
  std::shared_ptr<WebViewController> listenerController() const override { return _controller; }
  bool listenerIsVisible() const override { return _visible; }
  void listenerSetVisible(bool visible) override;
  QString listenerWebviewId() const override { return _registered ? _webViewId : QString(); }
  void listenerDisposeAfterExit() override;

 private:
  NavigatorNotifier* navigator(bool* present) const;

  QString _webViewId;
  std::shared_ptr<WebViewController> _controller;
  QPointer<QWidget> _webview;
  bool _visible = true;
  bool _suspended = false;
  bool _registered = false;
  bool _started = false;
  bool _active = false;
  QMetaObject::Connection _languageConnection;
  QMetaObject::Connection _navigatorConnection;
  QPointer<QWidget> _empty;
};

// A short wait after a page finished loading that the next wait or cancel() ends at once.
class CancellableDelayed final {
 public:
  static constexpr qint64 kDelayMs = 100;
  ~CancellableDelayed();

  // Ends the pending wait, starts a new one of 100 ms and waits for it.
  QCoro::Task<> delayed();
  void cancel();
  bool isPending() const { return _pending.has_value(); }

 private:
  std::unique_ptr<vn::toolkit::Timer> _timer;
  std::optional<vn::kit::SharedFuture<bool>> _pending;
};
