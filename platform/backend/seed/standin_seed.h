#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace vn::backend {

// One account of the seed; its password comes from the secrets file, never from the seed.
struct SeedAccount {
  QString name;
  QString userId;
  QString nick;
  QString passwordMd5;  // lower-case hex
  // The account's contacts and sign-in methods as its details show them.
  QString mobile = {};
  QString bindMobile = {};
  QString email = {};
  bool initPassword = false;
  // The service plan's name and expiry (seconds since 1970; 0 none).
  QString plan = {};
  qint64 expireDate = 0;
  // The account's own service and its account-centre counts, as the seed has them ("service",
  // "infos"); empty when the seed gives none.
  QJsonObject service = {};
  QJsonObject infos = {};
};

// What the back end holds for one account, in the shapes its host and hardware answers carry.
struct SeedAccountData {
  SeedAccount account;
  QList<QJsonObject> hosts;     // seed order; "is_mob_granted" from the account's grants
  QList<QJsonObject> groups;    // tree order (each level by "order_id"); "remote_ids",
                                // "remote_num", "path" and "depth" computed from the hosts
  QJsonObject notGroupedGroup;  // tag id "-1": the hosts that name no group
  QJsonArray recents;           // account hosts carry their "remote" object
  QList<QJsonObject> fastcodeRecords;
  QStringList mobileGrants;  // remote ids
  QJsonArray devices;        // smart hardware, as "wakeup/devices" lists it
  QStringList liveHosts;     // remote ids of the hosts whose desktop shows the demo's live display
  QHash<QString, qint64> fileSpeedCaps;  // remote id -> the server's cap on its file sessions
  QHash<QString, QString> fileFlashPaths;  // remote id -> the folder that receives its flash transfers
  QString thisPcRemoteId;    // the seed's "device": this PC's own host, when it is this account's
  QHash<QString, QString> hostKeys;  // host key a binding issued -> the bound host's remote id
  QJsonArray credits;        // the phones that may authorise remote access, as "/app-credit/credit-app" lists them
};

// The demo data of the stand-in back end: accounts with their hosts, groups, recents, partner-ID
// records, mobile grants and smart hardware, and this PC's sign-in record as the local service
// reports it. A seed is checked whole when it is read; the first fault refuses it.
class StandinSeed {
 public:
  // Reads the seed and the secrets file (JSON {"accounts": {name: {"password": text}}}, readable
  // by its owner alone). On a fault: nullopt, and `error` holds one line "<file>:<line>: <fault>"
  // (or "<file>: <fault>" when the fault has no line).
  static std::optional<StandinSeed> load(const QString& seedPath, const QString& secretsPath,
                                         QString* error);

  QList<SeedAccount> accounts() const;
  // Nullptr for a user id the seed does not hold.
  const SeedAccountData* forUser(const QString& userId) const;
  // This PC's sign-in record for the local service: "account", "fastcode", "remoteid",
  // "hostname", "hostdesc", "userid"; empty when the seed names no device.
  const QJsonObject& deviceLoginInfo() const { return _deviceLoginInfo; }
  // The ad materials: {"positions": {key: {"signed_out": [campaign], "users": {user id:
  // [campaign]}}}, "frequency": {...}}; empty when the seed has none.
  const QJsonObject& ads() const { return _ads; }
  // The requesters' ratings by client id, as "/enterprise/risk-level-layering" answers them;
  // empty when the seed has none.
  const QJsonObject& riskLevels() const { return _riskLevels; }
  // Devices no account has added yet (or another account has): "sn", "model", "imei", "iccid",
  // "sim_active" and, for one bound already, "owner_id"; the add-by-label routes bind them.
  const QList<QJsonObject>& unboundHardware() const { return _unboundHardware; }

 private:
  friend class SeedReader;
  QList<QString> _userOrder;
  QHash<QString, SeedAccountData> _byUser;
  QJsonObject _deviceLoginInfo;
  QJsonObject _ads;
  QJsonObject _riskLevels;
  QList<QJsonObject> _unboundHardware;
};

// The back end's name of the group of hosts in no group (tag id "-1"): the app shows the name it
// is sent, as it does for every group.
inline const QString kNotGroupedGroupName = QStringLiteral("未分组");
// The not-grouped group "-1" of an account, holding the hosts that name no group.
QJsonObject notGroupedGroupOf(const QString& userId, const QJsonArray& remoteIds);

}  // namespace vn::backend
