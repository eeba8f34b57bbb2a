#pragma once

#include <QtWebEngineWidgets/QWebEngineView>

#include <memory>

#include "web/web_view_controller.h"
#include "webview_option.h"

class QWebChannel;
class RireDedodirWebView;

// The controller of a view made by RireDedodir::createWebview. It holds the view weakly: calls
// after the view is gone throw (navigation) or do nothing (scripts, lifecycle).
class RireDedOdir2Controller final : public WebViewController {
 public:
  explicit RireDedOdir2Controller(RireDedodirWebView* view);

  void loadUrl(const QString& url) override;
  void reload() override;
  void resume() override;
  void suspend() override;
  QCoro::Task<std::optional<QString>> evaluate(QString script) override;
  // The script's result as text: a string as it is, any other value as JSON, "" for none.
  QCoro::Task<QString> runJavaScriptReturningResult(QString script);

  RireDedodirWebView* view() const { return _view; }

 protected:
  void executeScript(const QString& script) override;

 private:
  QPointer<RireDedodirWebView> _view;
};

// The app's web view on Qt WebEngine: its script channels reach the page as `window.<name>`
// through a WebChannel shim in the main frame only; certificates are checked against the app's
// trusted roots unless checking is off.
class RireDedodirWebView final : public QWebEngineView {
  Q_OBJECT

 public:
  RireDedodirWebView(WebViewOption option, QWidget* parent = nullptr);
  ~RireDedodirWebView() override;

  const std::shared_ptr<RireDedOdir2Controller>& controller() const { return _controller; }
  const WebViewOption& option() const { return _option; }

 private:
  void installChannels();
  void handleCertificateError(const QWebEngineCertificateError& error);

  WebViewOption _option;
  std::shared_ptr<RireDedOdir2Controller> _controller;
  QWebChannel* _channel = nullptr;
};

class RireDedodir final {
 public:
  RireDedodir() = delete;
  // The view with its controller; the option's controller-created callback runs once the view
  // exists, from the event loop.
  static RireDedodirWebView* createWebview(WebViewOption option, QWidget* parent = nullptr);
  // The engine's web profile: in memory, with the app's user-agent suffix.
  static QWebEngineProfile* profile(const QString& userAgentSuffix);
  // Before the application object exists: shared GL contexts, and the web runtime's sandbox off
  // when the program runs as root (the runtime refuses to start there otherwise).
  static void prepareProcess();
};
