#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

#include "kit/kit_future.h"
#include "rire_dedodir_controller.h"
#include "webview_option.h"

class QStackedLayout;

namespace vn::toolkit {
class Timer;
}

// What a screen places for one web page: the component owns the controller's life; a page calls
// webview_dispose() when it goes away (destroying the component does it as well).
class IWebviewPlatform : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;
  // The controller the component was made with.
  virtual std::shared_ptr<RireDedOdir2Controller> getController() const = 0;
  virtual void webview_dispose() = 0;
  // The controller in use (another one after the view was made anew for a certificate).
  virtual std::shared_ptr<RireDedOdir2Controller> currentController() const = 0;
};

// The app's web view: a box in the option's background colour until the controller's init() has
// ended, then the browser view. When the user lets a refused certificate through, the view is
// made anew in the same place 50 ms later (cache and cookies cleared) with certificate errors
// ignored, and loads the option's address again.
class RireDedodirWebView final : public IWebviewPlatform {
  Q_OBJECT

 public:
  static constexpr qint64 kRecreateDelayMs = 50;

  explicit RireDedodirWebView(std::shared_ptr<WebViewOption> option, QWidget* parent = nullptr);
  ~RireDedodirWebView() override;

  std::shared_ptr<RireDedOdir2Controller> getController() const override { return _controller; }
  std::shared_ptr<RireDedOdir2Controller> currentController() const override { return _current; }
  void webview_dispose() override;

  const std::shared_ptr<WebViewOption>& option() const { return _option; }
  // Ended (or failed) init of the controller in use.
  bool isInitDone() const { return _initFuture.isSettled(); }
  // The current controller's browser page (the engine's page object), once made.
  QObject* page() const;
  // Times the view was made anew for a certificate (tests).
  int recreations() const { return _recreations; }

 Q_SIGNALS:
  // The controller in use finished its init (ok false: it failed).
  void initDone(bool ok);

 protected:
  // QWidget
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void start();
  QCoro::Task<> watch(std::shared_ptr<RireDedOdir2Controller> controller, vn::kit::SharedFuture<bool> future);
  void present();
  void bindCertificate(const std::shared_ptr<RireDedOdir2Controller>& controller);
  QCoro::Task<bool> onCertificate(QString url);
  void disposeAndRecreate();
  QCoro::Task<bool> initNewController(std::shared_ptr<RireDedOdir2Controller> controller);

  std::shared_ptr<WebViewOption> _option;
  std::shared_ptr<RireDedOdir2Controller> _controller;
  std::shared_ptr<RireDedOdir2Controller> _current;
  vn::kit::SharedFuture<bool> _initFuture;
  bool _started = false;
  bool _disposed = false;
  int _recreations = 0;
  QStackedLayout* _layout = nullptr;
  std::unique_ptr<vn::toolkit::Timer> _recreateTimer;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

class RireDedodir final {
 public:
  RireDedodir() = delete;
  // The page's web view: the theme cover attaches itself to the option first and, when it is
  // on, the view comes inside the cover.
  static IWebviewPlatform* createWebview(WebViewOption option, QWidget* parent = nullptr);
  static IWebviewPlatform* createWebview(std::shared_ptr<WebViewOption> option, QWidget* parent = nullptr);
  // The engine's web profile (its profile object): in memory, with the app's user-agent suffix;
  // none when the engine cannot be loaded.
  static QObject* profile(const QString& userAgentSuffix);
  // Before the application object exists; see WebviewEnvironment::prepareProcess.
  static void prepareProcess(int* argc = nullptr, char** argv = nullptr);
};
