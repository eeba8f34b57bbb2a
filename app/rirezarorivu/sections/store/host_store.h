#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "account_host_config_model.h"
#include "host_store_model.h"

// The files in which this PC remembers, per signed-in account, what the user chose for each host
// ("remote" in the host's folder) and for the account's sessions ("hostConfig" in the account's
// folder), and single values of the installation's "config.ini". Every file operation runs under
// hostStoreLock; a file is always replaced whole through a temporary file, so a failed write
// leaves the previous one. Nothing throws: reads give defaults, writes false.
class HostStore final {
 public:
  HostStore() = delete;

  // The record of `hostId` under the account in use; a default record for an empty id, an
  // unknown host, or a file that is not a JSON object (which stays as it is).
  static QCoro::Task<HostStoreModel> getHostDesktopInfo(QString hostId);
  // Writes the record, keeping the personal key the file holds and never taking one from the
  // record. Sets the record's key to the host id. False for an empty id, nobody signed in, a file
  // that is not a JSON object (left as it is) or a failed write.
  static QCoro::Task<bool> setHostDesktopInfo(std::shared_ptr<HostStoreModel> record, QString hostId);

  // The deciphered personal authorisation key; none without one or when it does not decipher.
  static QCoro::Task<std::optional<QString>> getPersonalCreditKey(QString accountName, QString hostId);
  // A none or empty key removes the host's key.
  static QCoro::Task<bool> updatePersonalCreditKey(QString accountName, QString hostId,
                                                   std::optional<QString> key);
  // Stores or removes several hosts' keys, in the given order, all or nothing: after a failed
  // write every file is back as it was (a file the call created is removed).
  static QCoro::Task<bool> updatePersonalCreditKeys(
      QString accountName, QList<std::pair<QString, std::optional<QString>>> keys);

  static QCoro::Task<AccountHostConfigModel> getAccountHostConfig(QString accountName);
  static QCoro::Task<bool> setAccountHostConfig(AccountHostConfigModel record, QString accountName);

  // Starts deleting the account's "hosts" folder with everything in it; not awaited, not locked.
  static void deleteControlInfoWithAccount(QString accountName);

  // The value of `key` (lower case) in section [base] of "config.ini" in the parent of the
  // installation folder; none when missing or empty.
  static QCoro::Task<std::optional<QString>> readAccountFromInstallConfig(QString key);
  // The same over the file at `path`.
  static std::optional<QString> readInstallConfigValue(const QString& path, const QString& key);

  // "***" + the last two characters + "(len=N)"; "***(len=N)" for two characters or fewer.
  static QString _maskRemoteId(const QString& id);

  // Whose host files this engine works on: in the main window the signed-in account, in a
  // session window the main window's answer. The session-window start installs its source; the
  // default is the signed-in account of this engine. The USB-over-IP helper mode uses its
  // sign-in record's account instead.
  using AccountNameSource = std::function<QCoro::Task<QString>()>;
  static void setAccountNameSource(AccountNameSource source);
  static QCoro::Task<QString> accountName();
};
