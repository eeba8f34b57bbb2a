#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

// The mobile-data warning before a session. This platform has no mobile data, so it passes at
// once.
class MobileNetworkTips final {
 public:
  MobileNetworkTips() = delete;

  static QCoro::Task<bool> checkMobileNetwork(QWidget* context);
};
