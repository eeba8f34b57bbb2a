/*
 * Drives one browser view from creation to disposal. init() lets a single run() make the view,
 * connect its signals, install the bridge script and ask for the first load; from then on view
 * signals become events for the option's handler, and page messages go to the channels once their
 * origin is checked. Loads pass through the interceptors before they reach the view. Coroutines
 * hold a shared pointer to the controller and look at the disposed flag again after waiting,
 * because dispose() can run while they are suspended.
 */
#include "rire_dedodir_controller.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QUrl>

#include "vn_logger.h"
#include "web/pexa_url_launcher.h"
#include "web_page_hosts.h"
#include "webview_controller.h"
#include "webview_environment.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in when the option has no handler factory or the factory returns null.
class NoopWebviewEventHandler final : public IWebviewEventHandler {
 public:
  void onWebviewEvent(const WebviewEvent&) override {}
};

// The document's JSON value; none for text that is not JSON.
std::optional<QJsonValue> decodeJson(const QString& text) {
  // Wrapped, so that a bare value (a text, a number) parses as well as an object.
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(u"["_s.toUtf8() + text.toUtf8() + "]", &error);
  // The size check rejects what the brackets would otherwise let through: the text 1,2 becomes
  // [1,2] with two elements, and an empty text becomes [] with none. Only exactly one value is
  // accepted.
  if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
    return std::nullopt;
  }
  return document.array().first();
}

// The event a dropped message named, for its warning; never its data.
QString eventNameOf(const QString& text) {
  // Text that is not a JSON object yields an empty object here and so "(no event)". The cut at 64
  // characters keeps a page from filling the log with a long name.
  const QJsonValue event = QJsonDocument::fromJson(text.toUtf8()).object().value(u"event"_s);
  return event.isString() ? event.toString().left(64) : u"(no event)"_s;
}

}  // namespace

// A null option is replaced by a default one, so the other methods use _option without checking
// it.
RireDedOdir2Controller::RireDedOdir2Controller(std::shared_ptr<WebViewOption> option, bool skipInitialLoad)
    : _option(option ? std::move(option) : std::make_shared<WebViewOption>()), _skipInitialLoad(skipInitialLoad) {}

RireDedOdir2Controller::~RireDedOdir2Controller() { dispose(); }

QCoro::Task<> RireDedOdir2Controller::init() {
  // Keeps the controller alive while the coroutine is suspended, even if the caller lets go of it.
  // The controller must therefore be owned by a shared_ptr, or shared_from_this() throws.
  const std::shared_ptr<RireDedOdir2Controller> self = shared_from_this();
  if (_initialized || _disposed) co_return;
  if (_initCompleter) {
    // Waits on a copy, since a failed first init resets the member while others are still waiting.
    const vn::kit::SharedFuture<bool> running = *_initCompleter;
    co_await running.wait();
    co_return;
  }
  vn::kit::SharedFuture<bool> completer;
  _initCompleter = completer;
  try {
    co_await run();
  } catch (...) {
    completer.fail(std::current_exception());
    // A failed init may be asked again.
    _initCompleter.reset();
    throw;
  }
  // When the controller is disposed during run(), that method returns before its own complete(),
  // and this call is what releases the waiters.
  completer.complete(true);
}

QCoro::Task<> RireDedOdir2Controller::run() {
  // The environment first: the engine takes its switches only before its first view.
  if (_option->hasProxy() || !_option->enableDevTools) {
    std::optional<QString> arguments;
    // Host h with port 8080 gives --proxy-server=h:8080. Without a proxy the arguments stay unset
    // and only the developer tools setting is passed.
    if (_option->hasProxy()) arguments = u"--proxy-server="_s + *_option->proxyHost + u":"_s + QString::number(_option->proxyPort);
    try {
      WebviewEnvironment::initializeEnvironment(arguments, _option->enableDevTools);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[rire_dedodir_controller] [init] environment: "_s + QString::fromUtf8(error.what()));
    }
  }
  auto webview = std::make_unique<WebviewController>();
  const QString suffix = _option->base.userAgentSuffix;
  co_await webview->initialize(_option->hasInputField, suffix);
  // A dispose() during the wait could not see this view, because _webview was still empty. It has
  // to be disposed here and must not be stored.
  if (_disposed) {
    webview->dispose();
    co_return;
  }
  _webview = std::move(webview);
  // The waiters resume from here on; the rest needs no answers from the view.
  if (_initCompleter) _initCompleter->complete(true);
  _webview->setPopupWindowPolicy(1);
  if (_option->shouldOpenInDefaultBrowser) {
    const std::function<bool(const QString&)> rule = _option->shouldOpenInDefaultBrowser;
    _webview->setOpenOutsidePolicy([rule](const QUrl& url) {
      // Three outcomes: an address the rule declines stays in this view; one it claims that is not
      // a web address is held back and opened nowhere; a claimed web address is held back and
      // opened in the desktop browser.
      if (!rule(url.toString())) return false;
      if (!PexaUrlLauncher::isWebAddress(url)) return true;
      QCoro::Task<> opening = PexaUrlLauncher::openBrowser(url);
      Q_UNUSED(opening);
      return true;
    });
  }
  _webview->setUserAgent(_option->base.userAgentSuffix);
  _webview->setBackgroundColor(_option->base.backgroundColor);
  // Signals, channels and the bridge script are set up before the first load is asked, so that its
  // events are reported and its document gets the bridge.
  subscribe();
  _channels = _option->channels;
  _webview->addScriptToExecuteOnDocumentCreated(WebviewController::bridgeScript());
  // The lambda captures a bare this, so it depends on dispose(), which the destructor also calls,
  // to cut the connection before the controller goes.
  _subscriptions.append(QObject::connect(_webview.get(), &WebviewController::webMessageReceived, _webview.get(),
                                         [this](const QString& json, const QUrl& pageUrl) {
                                           const std::optional<QJsonValue> value = decodeJson(json);
                                           if (!value) {
                                             VnLogger::warning(u"[rire_dedodir_controller] [webMessage] not JSON, dropped"_s);
                                             return;
                                           }
                                           if (!value->isString()) {
                                             VnLogger::warning(u"[rire_dedodir_controller] [webMessage] not a text, dropped"_s);
                                             return;
                                           }
                                           const QString text = value->toString();
                                           // Any page the view reaches may post; only the app's own pages, in the
                                           // main frame, are heard (the bridge object exists in the main frame only).
                                           if (!WebPageHosts::isBridgeOrigin(pageUrl)) {
                                             VnLogger::warning(u"[webview_bridge] dropped "_s + eventNameOf(text) +
                                                               u" from "_s + WebPageHosts::originOf(pageUrl));
                                             return;
                                           }
                                           // A copy: a channel may change the option while it runs.
                                           const QList<JavascriptChannel> channels = _channels;
                                           for (const JavascriptChannel& channel : channels) {
                                             if (channel.onMessage) channel.onMessage(text, pageUrl);
                                           }
                                         }));
  const std::shared_ptr<RireDedOdir2Controller> self = shared_from_this();
  if (_option->eventHandler && *_option->eventHandler) {
    _evtHandler = (*_option->eventHandler)(self);
  }
  if (!_evtHandler) _evtHandler = std::make_shared<NoopWebviewEventHandler>();
  _webview->setIgnoreCertificateErrors(_option->ignoreCertificateErrors);
  if (!_skipInitialLoad && !_option->base.url.isEmpty()) loadUrl(_option->base.url);
  if (_option->onControllerCreated) _option->onControllerCreated(self);
  // Set last: onControllerCreated still sees isInitialized() as false, although the view exists
  // and the first load has been asked.
  _initialized = true;
}

void RireDedOdir2Controller::subscribe() {
  WebviewController* view = _webview.get();
  _subscriptions.append(QObject::connect(view, &WebviewController::urlChanged, view,
                                         [this](const QString& url) { _currentUrl = url; }));
  _subscriptions.append(QObject::connect(view, &WebviewController::loadError, view, [this](WebErrorStatus status) {
    handleEvent(WebviewEventType::httpError, u"WebErrorStatus."_s + WebErrorStatuses::name(status));
  }));
  _subscriptions.append(QObject::connect(view, &WebviewController::loadingStateChanged, view, [this](int state) {
    if (state == WebviewController::loading) handleEvent(WebviewEventType::start);
    if (state == WebviewController::navigationCompleted) handleEvent(WebviewEventType::finish);
  }));
}

void RireDedOdir2Controller::handleEvent(WebviewEventType type, std::optional<QString> error) {
  WebviewEvent event;
  event.type = type;
  if (!_currentUrl.isEmpty()) event.context.url = _currentUrl;
  if (error) event.context.error = WebViewHttpResponseError{*error};
  // Kept alive for the call: a handler may dispose the view.
  const std::shared_ptr<IWebviewEventHandler> handler = _evtHandler;
  // A handler's exception ends here, since this runs inside a Qt signal and must not throw through
  // it.
  try {
    if (handler) handler->onWebviewEvent(event);
  } catch (const std::exception& failure) {
    VnLogger::error(u"[rire_dedodir_controller] [handleEvent] "_s + QString::fromUtf8(failure.what()));
  }
}

QCoro::Task<> RireDedOdir2Controller::loadUrlAsync(QString url) {
  const std::shared_ptr<RireDedOdir2Controller> self = shared_from_this();
  RequestContext context{url, {}};
  const QList<RequestInterceptor> interceptors = _option->requestInterceptors;
  // Each interceptor gets the address and headers the previous one returned. If the first turns a
  // into b, the second is given b; empty entries are skipped.
  for (const RequestInterceptor& interceptor : interceptors) {
    if (!interceptor) continue;
    QString next = context.url;
    QHash<QString, QString> headers = context.headers;
    context = co_await interceptor(next, headers);
  }
  if (_disposed) co_return;
  // Set before the load, so that the start event already names the new address even if urlChanged
  // has not come yet.
  _currentUrl = context.url;
  // The view is given the address only; headers stay here.
  if (_webview) _webview->loadUrl(context.url);
}

void RireDedOdir2Controller::loadUrl(const QString& url) {
  if (_disposed) return;
  // Starts the load without waiting for it. The pointer and address are parameters because a
  // coroutine copies those into its own frame; captures would die with the temporary lambda at the
  // first suspension.
  [](std::shared_ptr<RireDedOdir2Controller> self, QString address) -> QCoro::Task<> {
    try {
      co_await self->loadUrlAsync(address);
    } catch (const std::exception& error) {
      VnLogger::error(u"[rire_dedodir_controller] [loadUrl] "_s + QString::fromUtf8(error.what()));
    }
  }(shared_from_this(), url);
}

QCoro::Task<QString> RireDedOdir2Controller::runJavaScriptReturningResult(QString script) {
  const std::shared_ptr<RireDedOdir2Controller> self = shared_from_this();
  if (_disposed || !_webview) co_return QString();
  const std::optional<QString> json = co_await _webview->executeScript(script);
  if (!json) co_return QString();
  const std::optional<QJsonValue> value = decodeJson(*json);
  if (!value || value->isNull() || value->isUndefined()) co_return QString();
  // A JSON text loses its quotes and escapes, so "ok" in quotes comes back as ok. Other values
  // keep their JSON form: 42 stays 42 and an object stays an object text.
  if (value->isString()) {
    QString text = value->toString();
    co_return text;
  }
  QString text = *json;
  co_return text;
}

QCoro::Task<std::optional<QString>> RireDedOdir2Controller::evaluate(QString script) {
  const std::shared_ptr<RireDedOdir2Controller> self = shared_from_this();
  QString text = co_await runJavaScriptReturningResult(script);
  // A script that returns an empty text cannot be told apart here from one that returns nothing.
  if (text.isEmpty()) co_return std::nullopt;
  co_return text;
}

void RireDedOdir2Controller::executeScript(const QString& script) {
  if (!_disposed && _webview) _webview->runScript(script);
}

void RireDedOdir2Controller::reload() {
  if (!_disposed && _webview) _webview->reload();
}

void RireDedOdir2Controller::resume() {
  if (!_disposed && _webview) _webview->resume();
}

void RireDedOdir2Controller::suspend() {
  if (!_disposed && _webview) _webview->suspend();
}

void RireDedOdir2Controller::clearCache() {
  if (!_disposed && _webview) _webview->clearCache();
}

void RireDedOdir2Controller::clearCookies() {
  if (!_disposed && _webview) _webview->clearCookies();
}

void RireDedOdir2Controller::dispose() {
  if (_disposed) return;
  _disposed = true;
  // Disconnected before the view is disposed, so that signals it sends while closing no longer
  // reach this object. The flag set above makes a nested dispose() return at once.
  for (const QMetaObject::Connection& connection : std::as_const(_subscriptions)) QObject::disconnect(connection);
  _subscriptions.clear();
  _evtHandler.reset();
  _channels.clear();
  if (_webview) {
    // Later: this may run inside one of the view's own signals.
    WebviewController* webview = _webview.release();
    webview->dispose();
    webview->deleteLater();
  }
}

QWidget* RireDedOdir2Controller::view() const { return _webview ? _webview->view() : nullptr; }

QObject* RireDedOdir2Controller::page() const { return _webview ? _webview->page() : nullptr; }

QString RireDedOdir2Controller::pageAddress() const {
  // Asks the view for its address, percent-encoded, and not _currentUrl, which may already name a
  // load just asked for.
  return _webview && page() != nullptr && !_disposed ? _webview->url().toString(QUrl::FullyEncoded) : QString();
}
