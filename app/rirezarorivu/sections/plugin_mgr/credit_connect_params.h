#pragma once

#include <QtCore/QString>

#include <optional>

#include "personal_credit_control_status.h"

// The authorisation part of one connect attempt of the connect screen. The screen fills it; the
// connector sends its JSON text inside the handshake and reads the signature and the password
// for a reconnect. The password and the signature are credentials: they never reach a log line.
struct CreditConnectParams {
  bool isCreditConnect = false;
  bool isCreditApply = false;
  bool isCreditSupport = false;
  std::optional<QString> creditPwd;
  std::optional<QString> creditSignature;
  PersonalCreditControlStatus creditStatus = PersonalCreditControlStatus::personalCreditControlNone;

  // {"is_credit_apply", "is_credit_support", "credit_signature", "credit_pwd"} in that order; the
  // debug line masks both credentials. None when encoding fails.
  std::optional<QString> toJsonString() const;
  // A granted authorisation: the key becomes the password and the attempt starts over.
  void applySuccessfulCredit(const QString& key);
  // "CreditConnectParams{isCreditConnect: ..., creditPwd: [HIDDEN] | null, ...}".
  QString toString() const;
};
