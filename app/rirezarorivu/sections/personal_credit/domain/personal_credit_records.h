#pragma once

#include <QtCore/QString>

#include <optional>

// This PC's client registration; both parts are needed to sign.
struct PersonalCreditClientSecret {
  QString clientId;
  QString clientSecret;
  bool isValid() const { return !clientId.isEmpty() && !clientSecret.isEmpty(); }
};

// The saved key a connect presents, or none.
struct PersonalCreditLoginInfo {
  std::optional<QString> key;
};

// One element of a connect answer's key list. `hasCreditKey` is whether it carried a usable
// credit-key member (a text or null); a null key reads as empty.
struct PersonalCreditRemoteKeyEntry {
  QString remoteId;
  bool hasCreditKey = false;
  QString creditKey;
};

// One connect attempt with a saved key.
struct PersonalCreditAttemptContext {
  int attemptId = 0;
  QString accountName;
  QString remoteId;
  bool isApply = false;
  QString key;

  bool hasCredential() const { return !key.isEmpty(); }
  // For logs: the remote id masked, the key never shown.
  QString toString() const;
  static QString maskRemoteId(const QString& remoteId);
};

// What filing a connect answer's keys did.
struct PersonalCreditResponseResult {
  bool dropped = false;
  int storedCount = 0;
  int skippedCount = 0;
  bool currentKeyStored = false;

  static PersonalCreditResponseResult droppedResult() { return {true, 0, 0, false}; }
  bool operator==(const PersonalCreditResponseResult&) const = default;
};
