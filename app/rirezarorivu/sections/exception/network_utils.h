#pragma once

#include <qcoro/qcorotask.h>

// Whether any network interface of this machine is up.
class NetworkUtils final {
 public:
  NetworkUtils() = delete;

  // False only when the platform reports no connectivity at all ("none").
  static QCoro::Task<bool> isNetworkAvailable();
};
