#pragma once

#include <QtCore/QString>

#include <optional>

#include "base_interceptor.h"

// Conditional requests for calls flagged "cache": the entity tag of the last answer is sent as
// "If-None-Match", and a 304 is answered from the stored entry. Entries live in the app-wide
// preferences under "etag_cache_" + the full URL and are never expired here.
class EtagCacheInterceptor final : public BaseInterceptor {
 public:
  QCoro::Task<InterceptorStep> onRequest(HttpRequestOptions& options) override;
  QCoro::Task<InterceptorStep> onResponse(HttpEngineResponse& response) override;
  QCoro::Task<InterceptorStep> onError(HttpEngineException& error) override;

  static QString cacheKey(const QUrl& url);

 private:
  struct Entry {
    QString etag;
    QCborValue body;
    QMap<QString, QStringList> headers;
    int statusCode = 200;
  };
  // None when missing, empty or not JSON.
  static QCoro::Task<std::optional<Entry>> readEntry(QString key);
};
