#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// One record for the log-collection endpoint at each sign-in success, sign-in failure and
// sign-out, with the time the sign-in took. Sending never fails towards the caller.
class AccountUploadLog final {
 public:
  AccountUploadLog() = delete;

  // What a record tells of the account and this PC; each gives the empty text while its owner
  // (account manager, service link, core) is not in place.
  struct Sources {
    std::function<QString()> userId;      // the signed-in account's user id
    std::function<QString()> clientId;    // this PC's client id
    std::function<QString()> macAddress;  // this PC's MAC address
    std::function<QString()> pcName;      // the host name of the service's sign-in record
    std::function<QString()> appVersion;  // version and build number
  };
  static void setSources(Sources sources);

  static void startLoginTimer();
  static QCoro::Task<> uploadLoginSuccess();
  static QCoro::Task<> uploadLoginFail(QString text);
  static QCoro::Task<> uploadLogout();

  // The record line (without sending it).
  static QString buildRecord(int event, int state, const QString& fail, qint64 timeMs,
                             const std::optional<QString>& userid,
                             const std::optional<QString>& pcname);
  static QCoro::Task<> _upload(int event, int state, QString fail = QStringLiteral("-"),
                               std::optional<QString> pcname = std::nullopt, qint64 timeMs = 0,
                               std::optional<QString> userid = std::nullopt);

 private:
  // Milliseconds since startLoginTimer, 0 when it is not running; stops and resets it.
  static qint64 takeElapsedMs();
};
