#pragma once

#include <qcoro/qcorotask.h>

// Whether to remind the user before a remote session over a mobile network; an app-wide
// preference.
class AppRemoteConfig final {
 public:
  AppRemoteConfig() = delete;

  // True unless a bool false is stored.
  static QCoro::Task<bool> getMobileNetworkRemind();
  static QCoro::Task<> setMobileNetworkRemind(bool remind);
};
