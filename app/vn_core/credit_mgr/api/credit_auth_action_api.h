#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The work status of a decided request, by the back end's index.
enum class CreditStatus : int { notOperate = 0, agree, reject, timeoutReject, firstAuto, once, invalid };

// The answer to an owner's decision. Without an answer object only `code` is set.
struct CreditAuthActionApiInfo {
  std::optional<QString> remoteName;
  std::optional<QString> opClientId;
  std::optional<CreditStatus> workStatus;
  std::optional<qint64> refusedCount;
  int code = 0;  // 0: the call succeeded; else the back end's code, -1 when unknown

  static CreditAuthActionApiInfo fromJson(const QCborMap& json);
};

// The owner's answers to requests and the withdrawal of requests and devices. Failures are
// results; errors other than the HTTP client's go to the caller.
class CreditAuthActionApi final {
 public:
  QCoro::Task<CreditAuthActionApiInfo> creditAuthAction(QString clientId, int creditType,
                                                        QString creditAuthId,
                                                        QMap<QString, QString> remoteKeys,
                                                        qint64 remoteId) const;
  QCoro::Task<bool> deleteCreditApplying(QString clientId, qint64 remoteId, QString sid) const;
  // `all`: every authorisation of the client; else this device only.
  QCoro::Task<bool> deleteCurrentDevice(QString clientId, bool all) const;
};
