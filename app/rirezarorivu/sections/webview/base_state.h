#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

namespace vn::toolkit {
class Timer;
}

class WebViewController;

// What every web page keeps of its web view: the view, its controller and whether the page is
// visible; the command queue hears of each while the page is registered under its web-view id.
// A hidden page's view is suspended after a delay, unless the page shows again first.
class BaseState : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kSuspendDelayMs = 10000;

  explicit BaseState(QString webViewId, QObject* parent = nullptr);
  ~BaseState() override;

  const QString& webViewId() const { return _webViewId; }
  // Registers with the command queue (a non-empty id only).
  void start(bool visible);
  // Unregisters and disposes the view.
  void end();

  const std::shared_ptr<WebViewController>& controller() const { return _controller; }
  void setController(std::shared_ptr<WebViewController> controller);
  QWidget* webview() const { return _webview; }
  void setWebview(QWidget* webview) { _webview = webview; }
  // Deletes the view once and forgets its controller.
  void disposeWebview();

  bool isPageVisible() const { return _visible; }
  void setPageVisible(bool visible);
  void suspend(bool immediate = false);
  void resume();
  bool isSuspended() const { return _suspended; }

 Q_SIGNALS:
  void visibilityChanged(bool visible);

 private:
  void report();
  void suspendNow();

  QString _webViewId;
  std::shared_ptr<WebViewController> _controller;
  QPointer<QWidget> _webview;
  bool _visible = false;
  bool _suspended = false;
  bool _registered = false;
  std::unique_ptr<vn::toolkit::Timer> _suspendTimer;
};
