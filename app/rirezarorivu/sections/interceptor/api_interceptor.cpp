#include "api_interceptor.h"

#include <QtCore/QCborValue>

#include "app_http_utils.h"
#include "interceptor_services.h"
#include "main_window_link.h"
#include "vn_http_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString authorityOf(const QUrl& uri) {
  return uri.port() >= 0 ? uri.host() + u":"_s + QString::number(uri.port()) : uri.host();
}

}  // namespace

QUrl ApiInterceptor::changeDomain(const QUrl& uri, const QString& address) {
  if (address.isEmpty()) {
    return uri;
  }
  QString host = address;
  std::optional<int> port;
  const qsizetype colon = address.indexOf(u':');
  if (colon >= 0) {
    host = address.left(colon);
    bool ok = false;
    const int number = address.mid(colon + 1).toInt(&ok);
    if (ok && number >= 0 && number <= 65535) {
      port = number;
    }
  }
  QUrl changed = uri;
  changed.setHost(host);
  if (port) {
    changed.setPort(*port);
  }
  if (!changed.isValid()) {
    throw std::invalid_argument("not a host: " + address.toStdString());
  }
  return changed;
}

void ApiInterceptor::forgetOnAccountChange() {
  if (InterceptorServices::consumeAccountChanged()) {
    _clientApi.reset();
    _logUploadApi.reset();
    _clientApiFetch.forget();
    _logUploadFetch.forget();
  }
}

QCoro::Task<QString> ApiInterceptor::fetchAddress(std::optional<QString>& cached,
                                                  SingleFlight& flight, const QString& message) {
  forgetOnAccountChange();
  if (cached && !cached->isEmpty()) {
    QString address = *cached;
    co_return address;
  }
  auto fetch = flight.run([message]() -> QCoro::Task<QString> {
    auto ask = MainWindowLink::sendMessageToMain(message);
    const QCborValue answer = co_await std::move(ask);
    co_return answer.isString() ? answer.toString() : QString();
  });
  QString address = co_await std::move(fetch);
  cached = address;  // an empty answer is kept, and fetched again next time
  co_return address;
}

QCoro::Task<QString> ApiInterceptor::clientApi() {
  auto fetch = fetchAddress(_clientApi, _clientApiFetch, u"getClientApi"_s);
  co_return co_await std::move(fetch);
}

QCoro::Task<QString> ApiInterceptor::logUploadApi() {
  auto fetch = fetchAddress(_logUploadApi, _logUploadFetch, u"getLogUploadApi"_s);
  co_return co_await std::move(fetch);
}

QCoro::Task<InterceptorStep> ApiInterceptor::onRequest(HttpRequestOptions& options) {
  const QString clientId = InterceptorServices::getClientId();
  if (!clientId.isEmpty()) {
    options.setHeader(u"ZUR-ClientID"_s, clientId);
    options.setHeader(u"ex-clientid"_s, clientId);
  }
  const vn::sections::LocaleConfig& row = vn::sections::HttpUtils::rowFor(InterceptorServices::locale());
  options.setHeader(u"Accept-Language"_s, row.acceptLanguage);
  options.setHeader(u"Country-Region"_s, row.countryRegion);

  // A failing rewrite leaves the call on the host it was built with.
  try {
    const QCborValue hostApi = options.extra.value(u"hostApi"_s);
    const QString hostApiText = hostApi.isString() ? hostApi.toString() : QString();
    std::optional<QString> address;
    if (!hostApiText.isEmpty()) {
      auto fetch = hostApiText == u"log_upload_api"_s ? logUploadApi() : clientApi();
      address = co_await std::move(fetch);
    } else if (authorityOf(options.uri) == VNHttpConfig::getBaseUrl(HostType::stdApi)) {
      auto fetch = clientApi();
      address = co_await std::move(fetch);
    }
    if (address) {
      options.uri = changeDomain(options.uri, *address);
    }
  } catch (const std::exception&) {
  }
  co_return InterceptorStep::next();
}

QCoro::Task<InterceptorStep> ApiInterceptor::onError(HttpEngineException& error) {
  if (error.type == HttpExceptionType::badCertificate) {
    if (InterceptorServices::verifyCertificates()) {
      InterceptorServices::publishEvent(ExceptionEvent{ExceptionEventType::badCertificate});
    }
  } else if (error.type == HttpExceptionType::connectionError) {
    InterceptorServices::publishEvent(NetworkFailureEvent{NetworkFailureType::connectionError});
  }
  co_return InterceptorStep::next();
}
