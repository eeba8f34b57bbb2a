#include "etag_cache_interceptor.h"

#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include "log_redaction.h"
#include "ordered_json.h"
#include "safe_shared_preferences_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool cacheFlag(const QCborMap& extra) { return extra.value(u"cache"_s).isTrue(); }

}  // namespace

QString EtagCacheInterceptor::cacheKey(const QUrl& url) {
  return u"etag_cache_"_s + url.toString(QUrl::FullyEncoded);
}

QCoro::Task<std::optional<EtagCacheInterceptor::Entry>> EtagCacheInterceptor::readEntry(
    QString key) {
  auto read = SafeSharedPreferencesUtils::getData(key);
  const QVariant stored = co_await std::move(read);
  const QString text = stored.toString();
  if (text.isEmpty()) {
    co_return std::nullopt;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    co_return std::nullopt;
  }
  const QJsonObject object = document.object();
  Entry entry;
  entry.etag = object.value(u"etag"_s).toString();
  entry.body = QCborValue::fromJsonValue(object.value(u"body"_s));
  entry.statusCode = object.value(u"statusCode"_s).toInt(200);
  const QJsonObject headers = object.value(u"headers"_s).toObject();
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    QStringList values;
    for (const QJsonValue& value : it.value().toArray()) {
      values << value.toString();
    }
    entry.headers.insert(it.key(), values);
  }
  co_return entry;
}

QCoro::Task<InterceptorStep> EtagCacheInterceptor::onRequest(HttpRequestOptions& options) {
  if (!cacheFlag(options.extra)) {
    co_return InterceptorStep::next();
  }
  auto read = readEntry(cacheKey(options.uri));
  const std::optional<Entry> entry = co_await std::move(read);
  if (entry && !entry->etag.isEmpty()) {
    options.setHeader(u"If-None-Match"_s, entry->etag);
  }
  co_return InterceptorStep::next();
}

QCoro::Task<InterceptorStep> EtagCacheInterceptor::onResponse(HttpEngineResponse& response) {
  const QString etag = response.header(u"etag"_s);
  if (!cacheFlag(response.requestOptions.extra) || etag.isEmpty()) {
    co_return InterceptorStep::next();
  }
  QCborMap headers;
  for (auto it = response.headers.begin(); it != response.headers.end(); ++it) {
    QCborArray values;
    for (const QString& value : it.value()) {
      values.append(value);
    }
    headers.insert(it.key(), values);
  }
  const QCborMap entry{{u"etag"_s, etag},
                       {u"body"_s, response.data},
                       {u"headers"_s, headers},
                       {u"statusCode"_s, response.statusCode.value_or(200)}};
  const QUrl url = response.requestOptions.uri;
  auto write = SafeSharedPreferencesUtils::setData(
      cacheKey(url), QString::fromUtf8(vn::tool::orderedJson(QCborValue(entry))));
  co_await std::move(write);
  VnLogger::info(u"[EtagCache] [onResponse] saved cache for "_s +
                 redactUrlForLog(url.toString(QUrl::FullyEncoded)));
  co_return InterceptorStep::next();
}

QCoro::Task<InterceptorStep> EtagCacheInterceptor::onError(HttpEngineException& error) {
  if (!error.response || error.response->statusCode != 304 ||
      !cacheFlag(error.requestOptions.extra)) {
    co_return InterceptorStep::next();
  }
  const QUrl url = error.requestOptions.uri;
  auto read = readEntry(cacheKey(url));
  const std::optional<Entry> entry = co_await std::move(read);
  if (!entry) {
    co_return InterceptorStep::next();
  }
  HttpEngineResponse cached;
  cached.data = entry->body;
  cached.headers = entry->headers;
  cached.statusCode = entry->statusCode;
  cached.requestOptions = error.requestOptions;
  cached.extra = error.requestOptions.extra;
  VnLogger::info(u"[EtagCache] [onError] 304 => return cached data for "_s +
                 redactUrlForLog(url.toString(QUrl::FullyEncoded)));
  co_return InterceptorStep::resolve(std::move(cached));
}
