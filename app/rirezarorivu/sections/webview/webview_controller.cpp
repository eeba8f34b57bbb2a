#include "webview_controller.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtGui/QWheelEvent>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslError>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEngineCertificateError>
#include <QtWebEngineCore/QWebEngineCookieStore>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineWidgets/QWebEngineView>

#include <memory>

#include "kit/kit_future.h"
#include "pexa_ssl_cert.h"
#include "rire_dedodir_webview.h"
#include "vn_logger.h"
#include "web_channel_bridge.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBridgeObject = u"vnWebview"_s;

// Navigations the page starts itself may go to the system browser instead; the app's own loads
// (typed), reloads, history moves and server redirects always stay.
class PolicyPage final : public QWebEnginePage {
 public:
  PolicyPage(QWebEngineProfile* profile, std::shared_ptr<std::function<bool(const QUrl&)>> openOutside, QObject* parent)
      : QWebEnginePage(profile, parent), _openOutside(std::move(openOutside)) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (!isMainFrame || !_openOutside || !*_openOutside) return true;
    if (type == NavigationTypeTyped || type == NavigationTypeReload || type == NavigationTypeBackForward ||
        type == NavigationTypeRedirect) {
      return true;
    }
    return !(*_openOutside)(url);
  }

 private:
  std::shared_ptr<std::function<bool(const QUrl&)>> _openOutside;
};

QString qwebchannelSource() {
  static const QString source = [] {
    QFile file(u":/qtwebchannel/qwebchannel.js"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }();
  return source;
}

}  // namespace

WebChannelBridge::WebChannelBridge(QWebEnginePage* page, std::function<void(const QString&, const QUrl&)> onMessage,
                                   QObject* parent)
    : QObject(parent), _page(page), _onMessage(std::move(onMessage)) {}

void WebChannelBridge::postMessage(const QString& message) {
  if (_onMessage) _onMessage(message, _page ? _page->url() : QUrl());
}

WebviewController::WebviewController(QObject* parent) : QObject(parent) {}

WebviewController::~WebviewController() { dispose(); }

QString WebviewController::bridgeScript() {
  // Values are posted as JSON, as the page gave them: a page that posts an object instead of a
  // text is told apart by the host. Texts posted before the channel connects keep their order.
  return u"(function(){\n"_s + qwebchannelSource() + uR"JS(
var target = null, pending = [];
function send(text) { if (target) target.postMessage(text); else pending.push(text); }
var bridge = { postMessage: function (value) {
  var text;
  try { text = JSON.stringify(value); } catch (e) { return; }
  if (text !== undefined) send(text);
} };
window.WebChannel = bridge;
window.messageHandlers = {};
window.messageHandlers.WebChannel = bridge;
new QWebChannel(qt.webChannelTransport, function (channel) {
  target = channel.objects.)JS"_s + kBridgeObject + uR"JS(;
  pending.forEach(function (text) { target.postMessage(text); });
  pending = [];
});
})();
)JS"_s;
}

QCoro::Task<> WebviewController::initialize(int hasInputField, QString userAgentSuffix) {
  if (_disposed || _initialized) co_return;
  // Made from the event loop, never on the caller's stack, like any call into the engine.
  QPointer<WebviewController> self(this);
  vn::kit::SharedFuture<bool> turn;
  QTimer::singleShot(0, [turn]() mutable { turn.complete(true); });
  co_await turn.wait();
  if (!self || _disposed || _initialized) co_return;
  _hasInputField = hasInputField;
  // The profile first: it readies the process for the engine before the view starts it.
  QWebEngineProfile* profile = RireDedodir::profile(userAgentSuffix);
  auto* view = new QWebEngineView();
  auto* page = new PolicyPage(profile, _openOutside, view);
  view->setPage(page);
  view->setContextMenuPolicy(Qt::NoContextMenu);
  // Text fields take the input method's composition only where the page asked for them.
  view->setAttribute(Qt::WA_InputMethodEnabled, hasInputField != 0 || view->testAttribute(Qt::WA_InputMethodEnabled));
  _view = view;
  // The engine zooms on Ctrl with the wheel before the page can refuse it; the app's pages are
  // never zoomed, so the view does not pass such wheels on.
  view->installEventFilter(this);
  auto* channel = new QWebChannel(page);
  channel->registerObject(kBridgeObject, new WebChannelBridge(
                                             page,
                                             [this](const QString& text, const QUrl& url) {
                                               if (!_disposed) Q_EMIT webMessageReceived(text, url);
                                             },
                                             channel));
  page->setWebChannel(channel, QWebEngineScript::MainWorld);
  connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
    if (!_disposed) Q_EMIT urlChanged(url.toString(QUrl::FullyEncoded));
  });
  connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
    if (!_disposed) Q_EMIT titleChanged(title);
  });
  connect(page, &QWebEnginePage::loadingChanged, this,
          [this](const QWebEngineLoadingInfo& info) { onLoading(info); });
  connect(page, &QWebEnginePage::certificateError, this,
          [this](const QWebEngineCertificateError& error) { onCertificateError(error); });
  connect(page, &QWebEnginePage::featurePermissionRequested, this,
          [page](const QUrl& origin, QWebEnginePage::Feature feature) {
            // No decision: the page is told no.
            page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
          });
  _initialized = true;
  co_return;
}

QWebEnginePage* WebviewController::page() const { return _view ? _view->page() : nullptr; }

void WebviewController::setCertificateErrorCallback(std::function<QCoro::Task<bool>(QString url)> callback) {
  _certificateCallback = std::move(callback);
}

void WebviewController::setOpenOutsidePolicy(std::function<bool(const QUrl& url)> openOutside) {
  *_openOutside = std::move(openOutside);
}

void WebviewController::setPopupWindowPolicy(int policy) {
  if (_disposed || !page()) return;
  // 1: no window of its own; the view's createWindow makes none either way.
  page()->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, policy != 1);
}

void WebviewController::setUserAgent(const QString& suffix) {
  if (_disposed || !page()) return;
  // The profile of the view carries it; another suffix takes effect with the next view.
  if (!page()->profile()->httpUserAgent().endsWith(suffix)) {
    VnLogger::warning(u"[webview_controller] [setUserAgent] setUserAgent exception: the view's profile has another user agent"_s);
  }
}

void WebviewController::setBackgroundColor(const QColor& color) {
  if (!_disposed && page()) page()->setBackgroundColor(color);
}

void WebviewController::addScriptToExecuteOnDocumentCreated(const QString& script) {
  if (_disposed || !page()) return;
  QWebEngineScript entry;
  entry.setName(u"vn-document-created-"_s + QString::number(page()->scripts().count()));
  entry.setInjectionPoint(QWebEngineScript::DocumentCreation);
  entry.setWorldId(QWebEngineScript::MainWorld);
  entry.setRunsOnSubFrames(false);
  entry.setSourceCode(script);
  page()->scripts().insert(entry);
}

void WebviewController::setIgnoreCertificateErrors(bool ignore) {
  if (!_disposed) _ignoreCertificateErrors = ignore;
}

void WebviewController::loadUrl(const QString& url) {
  if (!_disposed && page()) page()->load(QUrl(url));
}

QCoro::Task<std::optional<QString>> WebviewController::executeScript(QString script) {
  if (_disposed || !page()) co_return std::nullopt;
  // The page answers every pending callback, with nothing, when it goes away.
  vn::kit::SharedFuture<QVariant> answer;
  // JSON.stringify in the page keeps the value's own JSON form (a text stays quoted).
  // Indirect eval: the script runs in the global scope, as a script of its own would.
  const QString source = QString::fromUtf8(QJsonDocument(QJsonArray{script}).toJson(QJsonDocument::Compact));
  const QString wrapped = u"(function(){var v=(0,eval)("_s + source.mid(1).chopped(1) +
                          u");var s=JSON.stringify(v);return s===undefined?null:s;})()"_s;
  page()->runJavaScript(wrapped, [answer](const QVariant& value) mutable { answer.complete(value); });
  const QVariant value = co_await answer.wait();
  if (!value.isValid() || value.isNull()) co_return std::nullopt;
  QString text = value.toString();
  co_return text;
}

void WebviewController::runScript(const QString& script) {
  if (!_disposed && page()) page()->runJavaScript(script);
}

void WebviewController::reload() {
  if (!_disposed && page()) page()->triggerAction(QWebEnginePage::Reload);
}

void WebviewController::suspend() {
  // A shown page cannot be frozen; it stays active until it is hidden.
  if (!_disposed && page() && !page()->isVisible()) page()->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
}

void WebviewController::resume() {
  if (!_disposed && page()) page()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

void WebviewController::clearCache() {
  if (!_disposed && page()) page()->profile()->clearHttpCache();
}

void WebviewController::clearCookies() {
  if (!_disposed && page()) page()->profile()->cookieStore()->deleteAllCookies();
}

void WebviewController::dispose() {
  if (_disposed) return;
  _disposed = true;
  _certificateCallback = {};
  if (_view) {
    QWebEngineView* view = _view;
    _view.clear();
    view->disconnect(this);
    if (view->page()) view->page()->disconnect(this);
    view->hide();
    view->deleteLater();
  }
}

bool WebviewController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished) {
    if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
      child->removeEventFilter(this);
      child->installEventFilter(this);
    }
  }
  if (event->type() == QEvent::Wheel && watched != _view.data()) {
    if (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier) return true;
  }
  return QObject::eventFilter(watched, event);
}

void WebviewController::onLoading(const QWebEngineLoadingInfo& info) {
  if (_disposed) return;
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      Q_EMIT loadingStateChanged(loading);
      break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      Q_EMIT loadingStateChanged(navigationCompleted);
      // An error page the server sent (401, 500, ...) is a page that did not load for its owner.
      if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && info.errorCode() >= 400) {
        Q_EMIT loadError(WebErrorStatuses::fromLoading(info.errorDomain(), info.errorCode(), false));
      }
      break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
      Q_EMIT loadError(WebErrorStatuses::fromLoading(info.errorDomain(), info.errorCode(),
                                                     info.status() == QWebEngineLoadingInfo::LoadStoppedStatus));
      break;
  }
}

void WebviewController::onCertificateError(const QWebEngineCertificateError& error) {
  QWebEngineCertificateError copy = error;
  if (_ignoreCertificateErrors) {
    copy.acceptCertificate();
    return;
  }
  copy.defer();
  answerCertificate(copy);
}

QCoro::Task<> WebviewController::answerCertificate(QWebEngineCertificateError error) {
  QPointer<WebviewController> self(this);
  // The app's own trusted roots first: a page of the app's hosts loads without a prompt.
  co_await defaultSecurityContextInitPexaSSLCert();
  if (!self) co_return;
  const QList<QSslError> problems = QSslCertificate::verify(error.certificateChain(), error.url().host());
  if (problems.isEmpty()) {
    error.acceptCertificate();
    co_return;
  }
  VnLogger::warning(u"[webview_controller] [certificateError] refused for host "_s + error.url().host() + u": "_s +
                    problems.first().errorString());
  bool go = false;
  if (self->_certificateCallback) {
    std::function<QCoro::Task<bool>(QString)> callback = self->_certificateCallback;
    const QString url = error.url().toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    go = co_await callback(url);
  }
  if (go) {
    error.acceptCertificate();
  } else {
    error.rejectCertificate();
  }
}
