#pragma once

#include <QtCore/QList>
#include <QtCore/QMetaObject>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "kit/kit_future.h"
#include "web/web_view_controller.h"
#include "webview_option.h"

class QObject;
class QWidget;
class WebviewController;

// The controller of one web view: made with its option, it makes the browser view on init(),
// runs the option's request interceptors before each load, reports navigations to the option's
// event handler and hands every text the page posts to every channel of the option.
//
// States: made -> initialising (one init under way; further calls wait for it) -> initialised
// -> disposed. After dispose() every call does nothing and a disposed controller is never
// initialised again (a view made anew gets a new controller).
class RireDedOdir2Controller final : public WebViewController,
                                     public std::enable_shared_from_this<RireDedOdir2Controller> {
 public:
  explicit RireDedOdir2Controller(std::shared_ptr<WebViewOption> option, bool skipInitialLoad = false);
  ~RireDedOdir2Controller() override;

  // Ready when the view exists and its first load has been asked; a failure to make the view is
  // the error of every waiter.
  QCoro::Task<> init();
  // Runs the interceptors in order (from the address and no headers), keeps the last address as
  // the current one and loads it; an interceptor's failure is thrown here.
  QCoro::Task<> loadUrlAsync(QString url);
  // The script's value as text: a JSON text as its content, any other value as JSON, "" for
  // none (also when disposed).
  QCoro::Task<QString> runJavaScriptReturningResult(QString script);
  void clearCache();
  void clearCookies();
  void dispose();

  // WebViewController
  void loadUrl(const QString& url) override;
  void reload() override;
  void resume() override;
  void suspend() override;
  QCoro::Task<std::optional<QString>> evaluate(QString script) override;
  QString pageAddress() const override;

  const std::shared_ptr<WebViewOption>& option() const { return _option; }
  const QString& currentUrl() const { return _currentUrl; }
  bool isInitialized() const { return _initialized; }
  bool isDisposed() const { return _disposed; }
  // The browser view once made (none before init and after dispose).
  WebviewController* webview() const { return _webview.get(); }
  QWidget* view() const;
  // The engine's page object.
  QObject* page() const;

 protected:
  void executeScript(const QString& script) override;

 private:
  QCoro::Task<> run();
  void subscribe();
  void handleEvent(WebviewEventType type, std::optional<QString> error = std::nullopt);

  std::shared_ptr<WebViewOption> _option;
  bool _skipInitialLoad = false;
  std::unique_ptr<WebviewController> _webview;
  QString _currentUrl;
  std::shared_ptr<IWebviewEventHandler> _evtHandler;
  QList<JavascriptChannel> _channels;
  QList<QMetaObject::Connection> _subscriptions;
  bool _initialized = false;
  bool _disposed = false;
  std::optional<vn::kit::SharedFuture<bool>> _initCompleter;
};
