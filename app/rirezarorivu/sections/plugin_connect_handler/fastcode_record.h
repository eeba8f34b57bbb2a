#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// What a write of one history entry means; the order is the index and is relied on.
enum class HistoryRecordType { remoteControl, listSet, recordSet, sortSet };

// One partner of the signed-in account's fast-code history. `visitCode` is the remembered code
// in clear: never written into the history value.
struct HistoryRecordInfo {
  qint64 nPluginType = 0;
  QString sFastCode;
  QString sRemark;
  bool bShow = false;
  qint64 nControlCount = 0;
  qint64 uInsertTimestamp = 0;
  bool isStarred = false;
  qint64 sortTimestamp = -1;
  QString visitCode;

  // Tolerant: a missing key or a value of another kind gives the field's default form.
  static HistoryRecordInfo fromJson(const QCborMap& json);
  // The stored keys in their written order, without the code.
  QCborMap toJson() const;

  bool operator==(const HistoryRecordInfo&) const = default;
};

// The remembered code of one partner: the top-level account's code and one entry per account.
struct FastcodeInfoRecord {
  bool bUsePwd = false;
  QString sAccount;
  // Enciphered.
  QString sVerifyCode;
  // None: no "extend" key. Nested records carry no "extend" of their own.
  std::optional<QMap<QString, FastcodeInfoRecord>> extend;

  // "extend" only when it is an object; of it, only entries whose value is an object.
  static FastcodeInfoRecord fromJson(const QCborMap& json);
  // "extend" only while it holds an entry.
  QCborMap toJson() const;

  bool operator==(const FastcodeInfoRecord&) const = default;
};

// The fast-code history of each account (section "history_record_info", key the account name)
// and the verification codes remembered for partner IDs (section "fastcode_info_record", key the
// bare partner ID), each value the Base64 of a UTF-8 JSON text in the local service's
// configuration. Reads give the empty result on any failure (logged); every read-change-write of
// one section and key waits until the previous one of that key has written.
class FastcodeRecord final {
 public:
  FastcodeRecord() = delete;

  // The code in clear; empty when none is saved for this account or anything fails (logged).
  static QString getVerifyCode(const QString& account, const QString& fastcode);

  // Where the record and its decryption come from: the service configuration and the core's text
  // decryption unless a test installs others.
  using ConfigReader = std::function<QString(const QString& key, const QString& section)>;
  using Decryptor = std::function<QString(const QString& encrypted)>;
  static void setSources(ConfigReader reader, Decryptor decryptor);

  // Where values are written, how codes are enciphered and who is signed in ("" for nobody):
  // the service configuration, the core's text encryption and the account manager unless a test
  // installs others. An empty function puts that default back. The clock is the toolkit's.
  using ConfigWriter = std::function<bool(const QString& key, const QString& section, const QString& value)>;
  using Encryptor = std::function<QString(const QString& clear)>;
  using AccountName = std::function<QString()>;
  static void setWriteSources(ConfigWriter writer, Encryptor encryptor, AccountName account);

  static QString _getRecordData(const QString& fastcode);
  static QString _getRecordData(const QString& key, const QString& section);
  static std::optional<QCborMap> _getFastcodeInfoRecord(const QString& fastcode);

  // The signed-in account's history, newest sort time first (equal times in stored order).
  static QCoro::Task<QList<HistoryRecordInfo>> getHistoryRecordList(bool onlyShow = false, bool withCode = false);
  // Merges one entry into the history by `type`; true when written.
  static QCoro::Task<bool> setHistoryRecord(HistoryRecordInfo record, HistoryRecordType type);
  // The given list as the account's whole history; an empty list is never written.
  static QCoro::Task<> setHistoryList(QList<HistoryRecordInfo> list);
  // Gives the stored entries of these partner IDs these remarks and writes the list back when
  // one changed; other entries, shown or hidden, stay as stored. True when written.
  static QCoro::Task<bool> setHistoryRemarks(QHash<QString, QString> remarksByFastcode);
  static QCoro::Task<> setVerifyCode(QString account, QString fastcode, QString code, bool force = false);
  static QCoro::Task<> removeVerifyCode(QString account, QString fastcode);
  static bool _setRecordData(const QString& key, const QString& section, const QString& value);
  static FastcodeInfoRecord _createNewFastcodeInfoRecord(const QString& account, const QString& encryptedCode);

  // Base64 of the UTF-8 JSON array of the entries, and back (throws on a value that is not
  // Base64 or not JSON; a JSON value that is no array gives an empty list).
  static QString encodeHistory(const QList<HistoryRecordInfo>& list);
  static QList<HistoryRecordInfo> decodeHistory(const QString& value);

  static inline const QString kHistorySection = QStringLiteral("history_record_info");
  static inline const QString kCodeSection = QStringLiteral("fastcode_info_record");
};
