#include "token_interceptor.h"

#include "http_engine.h"
#include "http_utils.h"
#include "interceptor_services.h"
#include "ordered_json.h"
#include "pexa_safe_convert.h"
#include "time_source.h"
#include "token_refresh_utils.h"
#include "token_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool flag(const QCborMap& extra, const QString& name) { return extra.value(name).isTrue(); }

int statusOf(const HttpEngineException& error) {
  return error.response && error.response->statusCode ? *error.response->statusCode : 0;
}

bool isConnectionFailure(const HttpEngineException& error) {
  return error.type == HttpExceptionType::connectionError ||
         error.type == HttpExceptionType::connectionTimeout;
}

QString bodyText(const HttpEngineException& error) {
  if (!error.response) {
    return {};
  }
  const QCborValue& data = error.response->data;
  if (data.isMap() || data.isArray()) {
    return QString::fromUtf8(vn::tool::orderedJson(data));
  }
  return data.isString() ? data.toString() : QString();
}

}  // namespace

QCoro::Task<InterceptorStep> TokenInterceptor::onRequest(HttpRequestOptions& options) {
  if (!flag(options.extra, u"accessTokenSupport"_s)) {
    co_return InterceptorStep::next();
  }
  QString token;
  if (InterceptorServices::usbIpHelperMode()) {
    token = InterceptorServices::usbIpLoginToken();
  } else {
    auto current = TokenRefreshUtils::getAccessToken();
    token = co_await std::move(current);
  }
  if (!token.isEmpty() && !flag(options.extra, u"forbidRefreshToken"_s) &&
      !TokenUtils::isValidToken(token)) {
    VnLogger::info(u"[token_interceptor] [onRequest] url: "_s + options.path());
    QString failure;
    bool failed = false;
    try {
      auto refresh = TokenRefreshUtils::getAndRefreshToken(true);
      token = co_await std::move(refresh);
    } catch (const std::exception& error) {
      failed = true;
      failure = QString::fromUtf8(error.what());
    }
    if (failed) {
      co_return InterceptorStep::reject(
          HttpEngineException(HttpExceptionType::unknown, options, failure));
    }
  }
  if (!token.isEmpty()) {
    options.setHeader(u"Authorization"_s, u"Bearer "_s + token);
  }
  co_return InterceptorStep::next();
}

QCoro::Task<InterceptorStep> TokenInterceptor::retry(HttpEngineException error) {
  // Each failed attempt goes through the same decision again, with the new error.
  while (true) {
    if (!isConnectionFailure(error) || !flag(error.requestOptions.extra, u"supportRetry"_s)) {
      auto decide = onError(error);
      InterceptorStep step = co_await std::move(decide);
      if (step.kind == InterceptorStep::Kind::next && !step.error) {
        step.error = std::move(error);
      }
      co_return step;
    }
    VnLogger::info(u"[token_interceptor] [onError] will be retry"_s);
    const qint64 done = pexaSafeInt(error.requestOptions.extra.value(u"retryCount"_s));
    if (done >= _retryLimit) {
      InterceptorStep pass = InterceptorStep::next();
      pass.error = std::move(error);
      co_return pass;
    }
    VnLogger::info(u"[token_interceptor] [onError] retry after "_s + QString::number(done + 1) +
                   u" s"_s);
    auto wait = vn::toolkit::sleepFor((done + 1) * 1000);
    co_await std::move(wait);
    HttpRequestOptions again = error.requestOptions;
    again.extra.insert(u"retryCount"_s, done + 1);
    again.client = _retryClient;
    std::optional<HttpEngineException> next;
    try {
      auto attempt = HttpEngine::send(again);
      HttpEngineResponse response = co_await std::move(attempt);
      co_return InterceptorStep::resolve(std::move(response));
    } catch (HttpEngineException& failure) {
      next = std::move(failure);
    }
    error = std::move(*next);
  }
}

QCoro::Task<InterceptorStep> TokenInterceptor::refreshAndRepeat(const HttpEngineException& error) {
  VnLogger::info(u"[token_interceptor] [onError]:  url: "_s + error.requestOptions.path());
  try {
    auto refresh = TokenRefreshUtils::getAndRefreshToken(true);
    const QString token = co_await std::move(refresh);
    HttpRequestOptions again = error.requestOptions;
    again.setHeader(u"Authorization"_s, u"Bearer "_s + token);
    again.client = _retryClient;
    auto repeat = HttpEngine::send(again);
    HttpEngineResponse response = co_await std::move(repeat);
    co_return InterceptorStep::resolve(std::move(response));
  } catch (const std::exception&) {
  }
  // The caller sees the first 401, not what the refresh or the repeat ran into.
  co_return InterceptorStep::next();
}

QCoro::Task<InterceptorStep> TokenInterceptor::onError(HttpEngineException& error) {
  const QCborMap& extra = error.requestOptions.extra;
  const QString path = error.requestOptions.path();
  if (isConnectionFailure(error) && flag(extra, u"supportRetry"_s)) {
    auto retried = retry(error);
    co_return co_await std::move(retried);
  }
  // A refused grant is final: the account is signed out at once (the account refuses to send
  // the same refresh token again), never retried.
  if (path.contains(u"authorize/refreshing"_s) &&
      ::HttpUtils::isRefusedGrant(statusOf(error), error.response ? error.response->data : QCborValue())) {
    VnLogger::error(u"[token_interceptor] [onError] Token expired response "_s + bodyText(error));
    InterceptorServices::markLoginFailure();
    InterceptorServices::publishEvent(TokenRefreshLogout{});
    co_return InterceptorStep::next();
  }
  if (statusOf(error) == 401 && !flag(extra, u"forbidRefreshToken"_s) &&
      flag(extra, u"accessTokenSupport"_s)) {
    auto repeated = refreshAndRepeat(error);
    co_return co_await std::move(repeated);
  }
  if (error.type == HttpExceptionType::connectionError) {
    InterceptorServices::publishEvent(NetworkFailureEvent{NetworkFailureType::connectionError});
    co_return InterceptorStep::next();
  }
  if (error.type == HttpExceptionType::badCertificate) {
    VnLogger::info(u"[token_interceptor] [onError] badCertificate error, path: "_s + path);
    if (InterceptorServices::verifyCertificates()) {
      InterceptorServices::publishEvent(ExceptionEvent{ExceptionEventType::badCertificate});
    }
  }
  co_return InterceptorStep::next();
}
