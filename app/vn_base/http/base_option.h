#pragma once

#include <QtCore/QCborMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BaseInterceptor;
class HttpConnectionClient;

// What every call of an engine shares. Time-outs in milliseconds; unset means 10 s.
struct BaseOption {
  QCborMap defaultHeaders;
  std::optional<qint64> connectTimeoutMs;
  std::optional<qint64> receiveTimeoutMs;
  std::optional<qint64> sendTimeoutMs;
  std::vector<std::shared_ptr<BaseInterceptor>> interceptors;
  // Gives the connection client of each call; unset: the platform's default client.
  std::function<std::shared_ptr<HttpConnectionClient>()> connectionClientFactory;

  static constexpr qint64 kDefaultTimeoutMs = 10'000;
  // The option used when none was installed: 10 s time-outs, nothing else.
  static BaseOption defaults();
};
