#pragma once

#include <QtCore/QCborMap>

// The service guide of the account card: the signed-in account's, else the built-in one.
class ServiceGuideModel final {
 public:
  ServiceGuideModel() = delete;

  static QCborMap serviceGuideMap();
};
