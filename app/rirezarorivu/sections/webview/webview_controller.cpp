#include "webview_controller.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslError>
#include <QtWidgets/QWidget>

#include <memory>
#include <stdexcept>

#include "kit/kit_future.h"
#include "pexa_ssl_cert.h"
#include "rire_dedodir_webview.h"
#include "vn_logger.h"
#include "web_engine_port.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kBridgeObject = u"vnWebview"_s;

}  // namespace

WebviewController::WebviewController(QObject* parent) : QObject(parent) {}

WebviewController::~WebviewController() { dispose(); }

QString WebviewController::bridgeScript() {
  // Values are posted as JSON, as the page gave them: a page that posts an object instead of a
  // text is told apart by the host. Texts posted before the channel connects keep their order.
  // The channel's client comes from the engine; without the engine no page runs the script.
  vn::web_engine::Engine* engine = vn::web_engine::engine();
  const QString channel = engine != nullptr ? engine->channelScript() : QString();
  return u"(function(){\n"_s + channel + uR"JS(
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
  if (RireDedodir::profile(userAgentSuffix) == nullptr) {
    const QString why = u"the web engine cannot be used: "_s + vn::web_engine::loadError();
    throw std::runtime_error(why.toStdString());
  }
  vn::web_engine::ViewSetup setup;
  setup.userAgentSuffix = userAgentSuffix;
  setup.inputMethod = hasInputField != 0;
  setup.bridgeObject = kBridgeObject;
  setup.openOutside = _openOutside;
  vn::web_engine::ViewEvents& events = setup.events;
  events.urlChanged = [this](const QUrl& url) { Q_EMIT urlChanged(url.toString(QUrl::FullyEncoded)); };
  events.titleChanged = [this](const QString& title) { Q_EMIT titleChanged(title); };
  events.loadingChanged = [this](vn::web_engine::LoadStatus status, int domain, int code) {
    onLoading(int(status), domain, code);
  };
  events.loadFinished = [this](bool ok) { Q_EMIT loadFinished(ok); };
  events.renderProcessTerminated = [this] { Q_EMIT renderProcessTerminated(); };
  events.messagePosted = [this](const QString& text, const QUrl& url) { Q_EMIT webMessageReceived(text, url); };
  events.certificateRefused = [this](vn::web_engine::CertificateQuestion question) {
    answerCertificate(std::move(question));
  };
  _view = vn::web_engine::engine()->createView(std::move(setup));
  _view->setIgnoreCertificateErrors(_ignoreCertificateErrors);
  _initialized = true;
  co_return;
}

QWidget* WebviewController::view() const { return _view ? _view->widget() : nullptr; }

QObject* WebviewController::page() const { return _view ? _view->page() : nullptr; }

QUrl WebviewController::url() const { return _view ? _view->url() : QUrl(); }

void WebviewController::setCertificateErrorCallback(std::function<QCoro::Task<bool>(QString url)> callback) {
  _certificateCallback = std::move(callback);
}

void WebviewController::setOpenOutsidePolicy(std::function<bool(const QUrl& url)> openOutside) {
  *_openOutside = std::move(openOutside);
}

void WebviewController::setPopupWindowPolicy(int policy) {
  if (_disposed || !_view) return;
  // 1: no window of its own; the view's createWindow makes none either way.
  _view->setJavascriptCanOpenWindows(policy != 1);
}

void WebviewController::setUserAgent(const QString& suffix) {
  if (_disposed || !_view) return;
  // The profile of the view carries it; another suffix takes effect with the next view.
  if (!_view->userAgent().endsWith(suffix)) {
    VnLogger::warning(u"[webview_controller] [setUserAgent] setUserAgent exception: the view's profile has another user agent"_s);
  }
}

void WebviewController::setBackgroundColor(const QColor& color) {
  if (!_disposed && _view) _view->setBackgroundColor(color);
}

void WebviewController::addScriptToExecuteOnDocumentCreated(const QString& script) {
  if (!_disposed && _view) _view->addDocumentCreatedScript(script);
}

void WebviewController::setIgnoreCertificateErrors(bool ignore) {
  if (_disposed) return;
  _ignoreCertificateErrors = ignore;
  if (_view) _view->setIgnoreCertificateErrors(ignore);
}

void WebviewController::loadUrl(const QString& url) {
  if (!_disposed && _view) _view->load(QUrl(url));
}

void WebviewController::setHtml(const QString& html) {
  if (!_disposed && _view) _view->setHtml(html);
}

QCoro::Task<std::optional<QString>> WebviewController::executeScript(QString script) {
  if (_disposed || !_view) co_return std::nullopt;
  // The page answers every pending callback, with nothing, when it goes away.
  vn::kit::SharedFuture<QVariant> answer;
  // JSON.stringify in the page keeps the value's own JSON form (a text stays quoted).
  // Indirect eval: the script runs in the global scope, as a script of its own would.
  const QString source = QString::fromUtf8(QJsonDocument(QJsonArray{script}).toJson(QJsonDocument::Compact));
  const QString wrapped = u"(function(){var v=(0,eval)("_s + source.mid(1).chopped(1) +
                          u");var s=JSON.stringify(v);return s===undefined?null:s;})()"_s;
  _view->runScript(wrapped, [answer](const QVariant& value) mutable { answer.complete(value); });
  const QVariant value = co_await answer.wait();
  if (!value.isValid() || value.isNull()) co_return std::nullopt;
  QString text = value.toString();
  co_return text;
}

void WebviewController::runScript(const QString& script) {
  if (!_disposed && _view) _view->runScript(script, {});
}

void WebviewController::reload() {
  if (!_disposed && _view) _view->reload();
}

void WebviewController::suspend() {
  // A shown page cannot be frozen; it stays active until it is hidden.
  if (!_disposed && _view) _view->suspend();
}

void WebviewController::resume() {
  if (!_disposed && _view) _view->resume();
}

void WebviewController::clearCache() {
  if (!_disposed && _view) _view->clearCache();
}

void WebviewController::clearCookies() {
  if (!_disposed && _view) _view->clearCookies();
}

void WebviewController::dispose() {
  if (_disposed) return;
  _disposed = true;
  _certificateCallback = {};
  if (_view) {
    // The engine's view goes from the event loop; this may run inside one of its own signals.
    _view->dispose();
    _view.reset();
  }
}

void WebviewController::onLoading(int status, int errorDomain, int errorCode) {
  if (_disposed) return;
  using vn::web_engine::LoadStatus;
  switch (LoadStatus(status)) {
    case LoadStatus::started:
      Q_EMIT loadingStateChanged(loading);
      break;
    case LoadStatus::succeeded:
      Q_EMIT loadingStateChanged(navigationCompleted);
      // An error page the server sent (401, 500, ...) is a page that did not load for its owner.
      if (errorDomain == int(WebLoadErrorDomain::httpStatusCode) && errorCode >= 400) {
        Q_EMIT loadError(WebErrorStatuses::fromLoading(errorDomain, errorCode, false));
      }
      break;
    case LoadStatus::stopped:
    case LoadStatus::failed:
      Q_EMIT loadError(WebErrorStatuses::fromLoading(errorDomain, errorCode, LoadStatus(status) == LoadStatus::stopped));
      break;
  }
}

QCoro::Task<> WebviewController::answerCertificate(vn::web_engine::CertificateQuestion question) {
  QPointer<WebviewController> self(this);
  const vn::web_engine::CertificateQuestion asked = std::move(question);
  // The app's own trusted roots first: a page of the app's hosts loads without a prompt.
  co_await defaultSecurityContextInitPexaSSLCert();
  if (!self) {
    asked.answer(false);
    co_return;
  }
  const QList<QSslError> problems = QSslCertificate::verify(asked.chain, asked.url.host());
  if (problems.isEmpty()) {
    asked.answer(true);
    co_return;
  }
  VnLogger::warning(u"[webview_controller] [certificateError] refused for host "_s + asked.url.host() + u": "_s +
                    problems.first().errorString());
  bool go = false;
  if (self->_certificateCallback) {
    std::function<QCoro::Task<bool>(QString)> callback = self->_certificateCallback;
    const QString url = asked.url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
    go = co_await callback(url);
  }
  asked.answer(go);
}
