#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include "plug_upgrade_info.h"

// Which firmware offer a device's detail page last showed, in the app preferences under
// "firmware_upgrade_prompt_store_" + the trimmed serial number, so that one offer is shown once.
// An offer is known by its latest version (one leading "v" dropped), else by "md5:" and its
// package's MD5; one with neither has no identity and is never remembered.
class FirmwareUpgradeEntryPromptStore final {
 public:
  FirmwareUpgradeEntryPromptStore() = delete;

  static QString preferenceKey(const QString& key);
  // The serial number, trimmed; empty: no key, nothing is read or written.
  static QString safeKey(const QString& sn);
  static QString _offerIdentity(const PlugUpgradeInfo& info);

  static QCoro::Task<bool> shouldSuppressDetailEntryPrompt(QString sn, PlugUpgradeInfo info);
  static QCoro::Task<void> recordDismissKnownForOffer(QString sn, PlugUpgradeInfo info);
};
