#pragma once

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

#include "json_line_index.h"
#include "standin_seed.h"

namespace vn::backend {

// Reads and checks one seed file with its secrets file for StandinSeed::load. Every fault names
// the place it was found; the first one ends the reading.
class SeedReader {
 public:
  SeedReader(QString seedPath, QString secretsPath)
      : _seedPath(std::move(seedPath)), _secretsPath(std::move(secretsPath)) {}

  std::optional<StandinSeed> read(QString* error);

 private:
  struct Group {
    QString userId;
    QString parentId;
    QString pointer;
    QJsonObject wire;
  };

  bool readSecrets();
  bool readAccounts(const QJsonValue& accounts);
  bool readGroups(const QJsonValue& groups);
  bool checkGroupTree();
  bool readHosts(const QJsonValue& hosts);
  bool readHost(const QJsonObject& host, const QString& pointer);
  bool readDevice(const QJsonValue& device);
  bool readHardware(const QJsonValue& hardware);
  bool readUnboundHardware(const QJsonValue& hardware);
  bool readAds(const QJsonValue& ads);
  bool readRiskLevels(const QJsonValue& levels);
  bool readAdCampaigns(const QJsonValue& campaigns, const QString& pointer);
  bool readHardwareItem(const QJsonObject& item, const QString& pointer,
                        QHash<qint64, QString>& ids, QHash<QString, QString>& serials);
  bool readAccountLists(const QJsonObject& account, const QString& pointer, SeedAccountData& data);
  bool readRecents(const QJsonValue& recents, const QString& pointer, SeedAccountData& data);
  bool readFastcodeRecords(const QJsonValue& records, const QString& pointer,
                           SeedAccountData& data);
  bool readMobileGrants(const QJsonValue& grants, const QString& pointer, SeedAccountData& data);
  bool readCredits(const QJsonValue& credits, const QString& pointer, SeedAccountData& data);
  void buildGroups(SeedAccountData& data) const;

  // Sets the one-line error for the value at `pointer` of the seed; always false.
  bool fault(const QString& pointer, const QString& text);
  bool faultIn(const QString& file, int line, const QString& text);
  // False with a fault when `object` has a key outside `allowed`.
  bool onlyKeys(const QJsonObject& object, const QString& pointer, const QSet<QString>& allowed);
  bool isHostOf(const QString& remoteId, const QString& userId) const;
  int lineOf(const QString& pointer) const;

  QString _seedPath;
  QString _secretsPath;
  QString _error;
  std::unique_ptr<JsonLineIndex> _index;
  QHash<QString, QString> _passwords;  // account name -> password
  StandinSeed _seed;
  QHash<QString, QString> _userByName;
  QHash<QString, QString> _accountPointer;  // user id -> pointer of its account
  QHash<QString, Group> _groups;            // tag id -> group
  QList<QString> _groupOrder;
  QHash<QString, QString> _hostPointer;  // remote id -> pointer of the host
  QHash<QString, QStringList> _hostHolders;  // remote id -> the accounts that list it, owner first
};

}  // namespace vn::backend
