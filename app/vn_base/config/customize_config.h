#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

// The customised installation package's values, read once at start-up from the package
// information of the shell channel.
class KCustomizeInfo final {
 public:
  KCustomizeInfo() = delete;

  static int packageID();
  static QString channelName();

  // Takes "packageID" (0 when missing or not a number) and "channelName" (empty when missing).
  static void initPackageInfo(const QVariantMap& info);
};
