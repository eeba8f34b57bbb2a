#include "pexa_log_interceptor.h"

#include <QtCore/QCborMap>

#include <exception>

#include "ordered_json.h"
#include "safe_cast.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

void PexaLogInterceptor::print(const QString& prefix,
                               const QList<std::pair<QString, QVariant>>& entries) const {
  try {
    QCborMap object;
    for (const auto& [key, value] : entries) {
      const auto safe = SafeCast::toJsonSafe(value);
      object.insert(key, safe ? QCborValue(*safe) : QCborValue(QCborValue::Null));
    }
    _printer(prefix + QString::fromUtf8(vn::tool::orderedJson(QCborValue(object))));
  } catch (const std::exception& failure) {
    _printer(prefix + u"JSON encode error: "_s + QString::fromUtf8(failure.what()));
  }
}

QCoro::Task<InterceptorStep> PexaLogInterceptor::onRequest(HttpRequestOptions& options) {
  print(u"[log_interceptor] [onRequest] "_s, {{u"uriPath"_s, options.path()}});
  co_return InterceptorStep::next();
}

QCoro::Task<InterceptorStep> PexaLogInterceptor::onResponse(HttpEngineResponse& response) {
  print(u"[log_interceptor] [onResponse] "_s,
        {{u"uriPath"_s, response.requestOptions.path()},
         {u"statusCode"_s,
          response.statusCode ? QVariant(*response.statusCode) : QVariant()}});
  co_return InterceptorStep::next();
}

QCoro::Task<InterceptorStep> PexaLogInterceptor::onError(HttpEngineException& error) {
  QList<std::pair<QString, QVariant>> entries{{u"uriPath"_s, error.requestOptions.path()},
                                              {u"error"_s, error.toString()}};
  if (error.response) {
    const QCborValue& data = error.response->data;
    entries.append({u"response"_s, data.isMap() ? QVariant(QString::fromUtf8(
                                                      vn::tool::orderedJson(data)))
                                                : QVariant::fromValue(data)});
  }
  print(u"[log_interceptor] [onError] "_s, entries);
  co_return InterceptorStep::next();
}

std::shared_ptr<PexaLogInterceptor> logInterceptor() {
  return std::make_shared<PexaLogInterceptor>([](const QString& line) { logInfo(line); });
}
