#include "fallback_interceptor.h"

#include <QtCore/QSet>
#include <QtCore/QUrlQuery>

#include "fallback_lookup_key.h"
#include "fallback_mgr.h"
#include "http_connection_client.h"
#include "log_redaction.h"
#include "pexa_safe_convert.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace fallback_interceptor_detail {

const QString kFallbackDomain = u"fallbackDomain"_s;
const QString kRetryFlag = u"_fb_retry"_s;

bool startsFailover(HttpExceptionType type) {
  switch (type) {
    case HttpExceptionType::connectionError:
    case HttpExceptionType::connectionTimeout:
    case HttpExceptionType::sendTimeout:
    case HttpExceptionType::receiveTimeout:
    case HttpExceptionType::unknown:
      return true;
    default:
      return false;
  }
}

QString maskedUri(const QUrl& uri) { return redactUrlForLog(uri.toString()); }

HttpRequestOptions directCall(const HttpRequestOptions& failed, const QString& domain,
                              const QString& address) {
  HttpRequestOptions call = failed;
  QUrl url = failed.fullUrl();
  if (url.isValid() && !url.host().isEmpty()) url.setHost(address);
  call.uri = url;
  call.queryParameters = QCborMap();
  QCborMap headers;
  for (auto it = failed.headers.begin(); it != failed.headers.end(); ++it) {
    if (it.key().toString().compare(u"host"_s, Qt::CaseInsensitive) != 0) {
      headers.insert(it.key(), it.value());
    }
  }
  headers.insert(u"Host"_s, domain);
  call.headers = headers;
  call.extra.insert(kRetryFlag, true);
  return call;
}

// The trust store and verification mode of the failed call's own connection client, so a
// direct call is checked exactly as the call it replaces.
QSslConfiguration tlsOf(const HttpRequestOptions& failed) {
  const std::shared_ptr<HttpConnectionClient> client =
      failed.client ? failed.client : HttpClientFactoryRegistry::defaultClient();
  return client->sslConfiguration();
}

}  // namespace fallback_interceptor_detail

using namespace fallback_interceptor_detail;

QCoro::Task<InterceptorStep> FallbackInterceptor::onRequest(HttpRequestOptions& options) {
  const QCborValue noted = options.extra.value(kFallbackDomain);
  if (noted.isUndefined() || noted.isNull()) {
    options.extra.insert(kFallbackDomain, options.uri.host());
  }
  co_return InterceptorStep::next();
}

QCoro::Task<InterceptorStep> FallbackInterceptor::onError(HttpEngineException& error) {
  const HttpRequestOptions& options = error.requestOptions;
  const bool retry = options.extra.value(kRetryFlag).toBool(false);
  const QCborValue noted = options.extra.value(kFallbackDomain);
  VnLogger::info(u"[fallback_interceptor][_retryWithFallbackIp] onError type="_s +
                 toString(error.type) + u" uri="_s + maskedUri(options.uri) + u" fbDomain="_s +
                 (noted.isString() ? noted.toString() : u"null"_s) + u" retry="_s +
                 (retry ? u"true"_s : u"false"_s));
  if (retry || !startsFailover(error.type) || !FallbackMgr::share().enabled()) {
    co_return InterceptorStep::next();
  }
  std::optional<HttpEngineResponse> answer;
  try {
    auto retrying = _retryWithFallbackIp(error);
    answer = co_await std::move(retrying);
  } catch (const std::exception& failure) {
    VnLogger::warning(u"[fallback_interceptor][_retryWithFallbackIp] retry with ip error: "_s +
                      QString::fromUtf8(failure.what()));
  }
  if (answer) co_return InterceptorStep::resolve(std::move(*answer));
  co_return InterceptorStep::next();
}

QCoro::Task<std::optional<HttpEngineResponse>> FallbackInterceptor::_retryWithFallbackIp(
    const HttpEngineException& error) const {
  const QString tag = u"[fallback_interceptor][_retryWithFallbackIp] "_s;
  const HttpRequestOptions& failed = error.requestOptions;
  FallbackMgr& mgr = FallbackMgr::share();
  const QString start = resolveFallbackLookupDomain(
      failed.uri.host(), [&mgr](const QString& domain) { return mgr.hasFallbackIp(domain); },
      fallbackHostHeader(failed.headers), failed.extra.value(kFallbackDomain));
  if (start.isEmpty() || isIpAddressText(start)) {
    VnLogger::info(tag + u"no usable domain ("_s + start + u"), give up"_s);
    co_return std::nullopt;
  }
  const QStringList domains = mgr.resolveFallbackDomains(start).mid(0, kMaxDomains);
  const qint64 startedMs = vn::toolkit::monotonicMs();
  const QSslConfiguration tls = tlsOf(failed);
  int attempts = 0;
  for (const QString& domain : domains) {
    QSet<QString> tried;
    while (true) {
      const qint64 elapsed = vn::toolkit::monotonicMs() - startedMs;
      if (attempts >= kMaxAttempts || elapsed >= kMaxElapsedMs) {
        VnLogger::info(tag + u"stop after "_s + QString::number(attempts) + u" attempts / "_s +
                       QString::number(elapsed) + u"ms, give up"_s);
        co_return std::nullopt;
      }
      const std::optional<QString> address = mgr.resolveFallbackIp(domain);
      if (!address) {
        VnLogger::info(tag + u"domain "_s + domain + u" candidates exhausted after "_s +
                       QString::number(tried.size()) + u", next domain"_s);
        break;
      }
      if (tried.contains(*address)) {
        VnLogger::info(tag + u"domain "_s + domain + u" repeated candidate "_s + *address +
                       u" (blacklist inactive), next domain"_s);
        break;
      }
      tried.insert(*address);
      HttpRequestOptions call = directCall(failed, domain, *address);
      VnLogger::info(tag + u"direct ip try: "_s + *address + u" for "_s + domain + u" uri="_s +
                     maskedUri(call.uri));
      const qint64 callStartedMs = vn::toolkit::monotonicMs();
      std::optional<HttpEngineResponse> response;
      std::optional<HttpEngineException> callError;
      try {
        auto sending = _client.send(std::move(call), domain, tls);
        response = co_await std::move(sending);
      } catch (const HttpEngineException& failure) {
        callError = failure;
      } catch (const std::exception& failure) {
        ++attempts;
        VnLogger::warning(tag + u"fetch other error: "_s + QString::fromUtf8(failure.what()) +
                          u"\n"_s);
        co_return std::nullopt;
      }
      if (callError) {
        ++attempts;
        VnLogger::info(tag + u"direct ip "_s + *address + u" for "_s + domain + u" failed type="_s +
                       toString(callError->type) + u" "_s + callError->cause);
        if (startsFailover(callError->type) || callError->type == HttpExceptionType::badResponse) {
          mgr.onRequestFailed(domain, *address);
          continue;
        }
        VnLogger::info(tag + u"non-retryable type="_s + toString(callError->type) +
                       u", give up"_s);
        co_return std::nullopt;
      }
      const int status = response->statusCode.value_or(0);
      VnLogger::info(tag + u"fetch ok in "_s +
                     QString::number(vn::toolkit::monotonicMs() - callStartedMs) +
                     u"ms status="_s + QString::number(status));
      if (status >= 200 && status <= 399) {
        mgr.onRequestSuccess(domain, *address);
        VnLogger::info(tag + u"fallback ok in "_s +
                       QString::number(vn::toolkit::monotonicMs() - startedMs) + u"ms via "_s +
                       domain + u" + "_s + *address);
        co_return response;
      }
      VnLogger::info(tag + u"direct ip "_s + *address + u" for "_s + domain + u" returned HTTP "_s +
                     QString::number(status) + u", treat as bad candidate"_s);
      mgr.onRequestFailed(domain, *address);
      ++attempts;
    }
  }
  VnLogger::info(tag + u"all domains/ips failed in "_s +
                 QString::number(vn::toolkit::monotonicMs() - startedMs) + u"ms, give up"_s);
  co_return std::nullopt;
}
