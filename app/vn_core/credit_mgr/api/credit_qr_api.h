#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

// The result of a check or bind of an owner's QR approval.
struct CreditQrCheckResult {
  bool success = false;
  QString creditKey;
  QString creditAuthId;
  int code = 0;
  QString message;

  static CreditQrCheckResult failure(int code, QString message) { return {false, {}, {}, code, std::move(message)}; }
};

// The QR approval requests of the owner's approval page.
class CreditQrApi final {
 public:
  // `params` is the approval's payload; its members go first into the form body, and a member
  // named like one of the request's own keeps its place with the request's value.
  QCoro::Task<CreditQrCheckResult> requestCredit(QString action, QString clientId, QString deviceToken,
                                                 QVariantMap params, QString creditKey = {},
                                                 QString creditAuthId = {}) const;
  QCoro::Task<CreditQrCheckResult> performCheckAndBind(QString clientId, QString deviceToken,
                                                       QVariantMap params) const;
  QCoro::Task<bool> notifyQrCodeStatus(QString clientId, QString deviceToken, std::optional<QString> fastcode,
                                       std::optional<qint64> remoteId, std::optional<QString> temporyPwd) const;

  // The two business errors of the check and bind.
  static constexpr int kBizErrorA = 0x801E022;
  static constexpr int kBizErrorB = 0x801E023;
};
