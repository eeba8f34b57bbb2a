#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The pictures of a cellular smart device by its model.
class SmartPlugAssetsUtils final {
 public:
  SmartPlugAssetsUtils() = delete;

  // The three activation step pictures: "J7" for the models "J7" and "J7-V2" (trimmed, any case),
  // "H6" for every other model.
  static QStringList activatingStepAssets(const QString& model);
};
