#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The pictures of a cellular smart device by its model. The app ships each picture for the two
// prefixes "J7" (the J7 power strips) and "H6" (every other model).
class SmartPlugAssetsUtils final {
 public:
  SmartPlugAssetsUtils() = delete;

  // "J7" for the models "J7" and "J7-V2" (trimmed, any case), "H6" for every other model.
  static QString resolveModelPrefix(const QString& model);
  static bool isPowerStripJ7Family(const QString& model);
  static QString hardwareIsBoundAsset(const QString& model);
  static QString bindMethodBleIllustration(const QString& model);
  static QString bindMethodScanIllustration(const QString& model);
  // The three activation step pictures, in step order.
  static QStringList activatingStepAssets(const QString& model);
};
