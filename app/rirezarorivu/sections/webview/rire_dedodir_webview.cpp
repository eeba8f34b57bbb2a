#include "rire_dedodir_webview.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslError>
#include <QtWebChannel/QWebChannel>
#include <QtWebEngineCore/QWebEngineCertificateError>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineCore/QWebEngineSettings>

#include <unistd.h>

#include <stdexcept>

#include "kit/kit_future.h"
#include "pexa_ssl_cert.h"
#include "vn_logger.h"
#include "web_channel_bridge.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString qwebchannelSource() {
  static const QString source = [] {
    QFile file(u":/qtwebchannel/qwebchannel.js"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }();
  return source;
}

// Defines window.<name>.postMessage for each channel before the page's own scripts run; messages
// posted before the channel connects are kept and sent in order.
QString channelShim(const QStringList& names) {
  const QString list = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
  return u"(function(){\n"_s + qwebchannelSource() +
         uR"JS(
var names = )JS"_s + list + uR"JS(;
var objects = null, pending = {};
names.forEach(function (n) {
  pending[n] = [];
  window[n] = { postMessage: function (m) { m = String(m); if (objects) objects[n].postMessage(m); else pending[n].push(m); } };
});
new QWebChannel(qt.webChannelTransport, function (channel) {
  objects = channel.objects;
  names.forEach(function (n) { pending[n].forEach(function (m) { objects[n].postMessage(m); }); pending[n] = []; });
});
})();
)JS"_s;
}

QCoro::Task<> verifyLater(QWebEngineCertificateError error) {
  co_await defaultSecurityContextInitPexaSSLCert();
  const QList<QSslError> problems = QSslCertificate::verify(error.certificateChain(), error.url().host());
  if (problems.isEmpty()) {
    error.acceptCertificate();
  } else {
    VnLogger::warning(u"[rire_dedodir_webview] [certificateError] refused for host "_s + error.url().host() +
                      u": "_s + problems.first().errorString());
    error.rejectCertificate();
  }
}

}  // namespace

WebChannelBridge::WebChannelBridge(QWebEnginePage* page, std::function<void(const QString&, const QUrl&)> onMessage,
                                   QObject* parent)
    : QObject(parent), _page(page), _onMessage(std::move(onMessage)) {}

void WebChannelBridge::postMessage(const QString& message) {
  if (_onMessage) _onMessage(message, _page ? _page->url() : QUrl());
}

RireDedOdir2Controller::RireDedOdir2Controller(RireDedodirWebView* view) : _view(view) {}

void RireDedOdir2Controller::loadUrl(const QString& url) {
  if (!_view) throw std::runtime_error("the web view is gone");
  _view->load(QUrl(url));
}

void RireDedOdir2Controller::reload() {
  if (!_view) throw std::runtime_error("the web view is gone");
  _view->reload();
}

void RireDedOdir2Controller::resume() {
  if (_view) _view->page()->setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

void RireDedOdir2Controller::suspend() {
  // A shown page cannot be frozen; it stays active until it is hidden.
  if (_view && !_view->page()->isVisible()) _view->page()->setLifecycleState(QWebEnginePage::LifecycleState::Frozen);
}

QCoro::Task<std::optional<QString>> RireDedOdir2Controller::evaluate(QString script) {
  if (!_view) co_return std::nullopt;
  // The page answers every pending callback, with nothing, when it goes away.
  vn::kit::SharedFuture<QVariant> answer;
  _view->page()->runJavaScript(script, [answer](const QVariant& value) mutable { answer.complete(value); });
  const QVariant value = co_await answer.wait();
  if (!value.isValid() || value.isNull()) co_return std::nullopt;
  co_return value.toString();
}

QCoro::Task<QString> RireDedOdir2Controller::runJavaScriptReturningResult(QString script) {
  if (!_view) co_return QString();
  vn::kit::SharedFuture<QVariant> answer;
  _view->page()->runJavaScript(script, [answer](const QVariant& value) mutable { answer.complete(value); });
  const QVariant value = co_await answer.wait();
  if (!value.isValid() || value.isNull()) co_return QString();
  if (value.typeId() == QMetaType::QString) co_return value.toString();
  const QJsonValue json = QJsonValue::fromVariant(value);
  if (json.isObject()) co_return QString::fromUtf8(QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact));
  if (json.isArray()) co_return QString::fromUtf8(QJsonDocument(json.toArray()).toJson(QJsonDocument::Compact));
  // A single value: its JSON form without the wrapping list.
  const QByteArray wrapped = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
  co_return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

void RireDedOdir2Controller::executeScript(const QString& script) {
  if (_view) _view->page()->runJavaScript(script);
}

RireDedodirWebView::RireDedodirWebView(WebViewOption option, QWidget* parent)
    : QWebEngineView(parent), _option(std::move(option)) {
  auto* page = new QWebEnginePage(RireDedodir::profile(_option.base.userAgentSuffix), this);
  page->setBackgroundColor(_option.base.backgroundColor);
  setPage(page);
  setContextMenuPolicy(Qt::NoContextMenu);
  _controller = std::make_shared<RireDedOdir2Controller>(this);
  installChannels();
  connect(page, &QWebEnginePage::certificateError, this,
          [this](const QWebEngineCertificateError& error) { handleCertificateError(error); });
  connect(page, &QWebEnginePage::loadStarted, this, [this] {
    if (_option.eventHandler) _option.eventHandler->onLoadStarted(url());
  });
  connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    if (_option.eventHandler) _option.eventHandler->onLoadFinished(url(), ok);
  });
}

RireDedodirWebView::~RireDedodirWebView() = default;

void RireDedodirWebView::installChannels() {
  if (_option.channels.isEmpty()) return;
  _channel = new QWebChannel(this);
  QStringList names;
  for (const JavascriptChannel& channel : _option.channels) {
    _channel->registerObject(channel.name, new WebChannelBridge(page(), channel.onMessage, _channel));
    names.append(channel.name);
  }
  page()->setWebChannel(_channel, QWebEngineScript::MainWorld);
  QWebEngineScript shim;
  shim.setName(u"vn-channel-shim"_s);
  shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
  shim.setWorldId(QWebEngineScript::MainWorld);
  shim.setRunsOnSubFrames(false);
  shim.setSourceCode(channelShim(names));
  page()->scripts().insert(shim);
}

void RireDedodirWebView::handleCertificateError(const QWebEngineCertificateError& error) {
  if (!_option.certificateVerify) {
    QWebEngineCertificateError copy = error;
    copy.acceptCertificate();
    return;
  }
  QWebEngineCertificateError copy = error;
  copy.defer();
  verifyLater(copy);
}

RireDedodirWebView* RireDedodir::createWebview(WebViewOption option, QWidget* parent) {
  auto* view = new RireDedodirWebView(std::move(option), parent);
  if (view->option().base.url.size() > 0) view->load(QUrl(view->option().base.url));
  QPointer<RireDedodirWebView> guard(view);
  QTimer::singleShot(0, view, [guard] {
    if (guard && guard->option().onControllerCreated) guard->option().onControllerCreated(guard->controller());
  });
  return view;
}

QWebEngineProfile* RireDedodir::profile(const QString& userAgentSuffix) {
  static QHash<QString, QWebEngineProfile*> profiles;
  if (QWebEngineProfile* existing = profiles.value(userAgentSuffix)) return existing;
  // Off the record: no cookies, cache or history written to disk.
  auto* profile = new QWebEngineProfile(qApp);
  profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  if (!userAgentSuffix.isEmpty()) profile->setHttpUserAgent(profile->httpUserAgent() + u" "_s + userAgentSuffix);
  profiles.insert(userAgentSuffix, profile);
  return profile;
}

void RireDedodir::prepareProcess() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  }
}
