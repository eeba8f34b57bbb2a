/*
 * Remembers one firmware offer for each device and tells whether the offer at hand is that one.
 * Writer and reader derive the preference key and the offer's identity through the same helpers,
 * so a recorded offer is found again. Each device has a single entry, so recording a new offer
 * replaces the earlier one.
 */
#include "firmware_upgrade_entry_prompt_store.h"

#include <exception>

#include "shared_preferences_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QString FirmwareUpgradeEntryPromptStore::preferenceKey(const QString& key) {
  return u"firmware_upgrade_prompt_store_"_s + key;
}

QString FirmwareUpgradeEntryPromptStore::safeKey(const QString& sn) { return sn.trimmed(); }

// " V1.2.0 " and "1.2.0" both give "1.2.0". The version wins over the MD5, so a new package under
// the same version counts as the same offer.
QString FirmwareUpgradeEntryPromptStore::_offerIdentity(const PlugUpgradeInfo& info) {
  QString version = info.version.trimmed();
  if (version.startsWith(u'v', Qt::CaseInsensitive)) version.remove(0, 1);
  if (!version.isEmpty()) return version;
  const QString md5 = info.md5.trimmed();
  return md5.isEmpty() ? QString() : u"md5:"_s + md5;
}

QCoro::Task<bool> FirmwareUpgradeEntryPromptStore::shouldSuppressDetailEntryPrompt(QString sn, PlugUpgradeInfo info) {
  const QString key = safeKey(sn);
  const QString identity = _offerIdentity(info);
  if (key.isEmpty() || identity.isEmpty()) co_return false;
  QVariant stored;
  try {
    QCoro::Task<QVariant> reading = SharedPreferencesUtils::getData(preferenceKey(key));
    stored = co_await std::move(reading);
  } catch (const std::exception& error) {
    // Unreadable: the offer shows again rather than never.
    VnLogger::warning(u"[firmware_upgrade_entry_prompt_store] [shouldSuppressDetailEntryPrompt] not read: "_s +
                      QString::fromUtf8(error.what()));
    co_return false;
  }
  // Any other kind of value counts by its text.
  const QString shown = stored.toString().trimmed();
  // A missing entry reads as empty text and suppresses nothing.
  co_return !shown.isEmpty() && shown == identity;
}

QCoro::Task<void> FirmwareUpgradeEntryPromptStore::recordDismissKnownForOffer(QString sn, PlugUpgradeInfo info) {
  const QString key = safeKey(sn);
  const QString identity = _offerIdentity(info);
  if (key.isEmpty() || identity.isEmpty()) co_return;
  try {
    QCoro::Task<bool> writing = SharedPreferencesUtils::setData(preferenceKey(key), identity);
    co_await std::move(writing);
  } catch (const std::exception& error) {
    // A failed write is only logged; the offer may then show once more.
    VnLogger::warning(u"[firmware_upgrade_entry_prompt_store] [recordDismissKnownForOffer] not stored: "_s +
                      QString::fromUtf8(error.what()));
  }
}
