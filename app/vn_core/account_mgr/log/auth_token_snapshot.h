#pragma once

#include <QtCore/QString>

// What the audit logs read of an account's token pair (the account code's `AuthToken`): only
// summaries of it ever reach a log line.
struct AuthTokenSnapshot {
  QString accessToken;
  QString refreshToken;
  QString refreshTtl;
  // The payload's "isa" claim; empty when absent.
  QString isa;
  bool isValid = false;
  bool isFormatValid = false;
};
