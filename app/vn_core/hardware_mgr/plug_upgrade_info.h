#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// A device's firmware upgrade answer.
class PlugUpgradeInfo final {
 public:
  static PlugUpgradeInfo fromJson(const QCborMap& map);

  // An upgrade the user can start: the answer succeeded (code 0), offers one ("isupgrade" 1) and
  // names where to get it.
  bool hasActionableFirmwareUpgrade() const;

  qint64 code = -1;
  qint64 isupgrade = 0;
  QString downloadurl;
  QString version;
};
