#pragma once

#include <QtCore/QString>

// Hands a new verification code of this device to the local service.
class VcodeRefreshingRules {
 public:
  // Only while the service link is up; otherwise the service keeps its code until it reports one.
  static void refreshVcode(const QString& code);
};
