#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// One incoming password-free authorisation request; every field is empty when absent.
struct PersonalCreditRequest {
  QString userId;
  QString creditAuthId;
  QString clientId;
  QString remoteId;
  QString remoteName;
  QString terminalName;
  QString platform;
  QString mark;
  QString ipLocation;
  QString plugin;

  bool operator==(const PersonalCreditRequest&) const = default;
};

// A request remembered for an account so that its notification can be withdrawn at sign-out.
struct PendingCreditRequestSnapshot {
  PersonalCreditRequest request;
  QString accountId;
  QString accountName;
  qint64 receivedAtMs = 0;
  qint64 notificationId = 0;

  // The stored form: members in a fixed order, the request's ten texts last.
  QCborValue toJson() const;
  // None for anything but a well-formed entry whose account id, request id, user and client
  // pass the checks; request members that are not texts read as empty.
  static std::optional<PendingCreditRequestSnapshot> fromJson(const QCborValue& value);

  bool operator==(const PendingCreditRequestSnapshot&) const = default;
};

// The signed-in account as the incoming side sees it; both empty when nobody is signed in.
struct PersonalCreditAccountSnapshot {
  QString accountName;
  QString userId;

  static PersonalCreditAccountSnapshot empty() { return {}; }
  bool isEmpty() const { return accountName.isEmpty() && userId.isEmpty(); }
  bool operator==(const PersonalCreditAccountSnapshot&) const = default;
};

// One entry of the review queue: the request and the account it came for. Its id is the
// request's authorisation id, which is what the queue matches on.
struct PersonalCreditQueuedRequest {
  PersonalCreditRequest request;
  QString accountId;
  qint64 receivedAtMs = 0;

  QString id() const { return request.creditAuthId; }
  bool operator==(const PersonalCreditQueuedRequest&) const = default;
};

// The desktop notification's texts in the current language.
struct PersonalCreditNotificationTexts {
  QString title;
  QString body;
  // For a request to view the screen wall.
  QString bodyMonitorWall;
};

namespace personal_credit {

// An account id that may name a stored preference: 1 to 128 printable ASCII characters, no blank.
bool isValidAccountId(const QString& accountId);
// A request id: 1 to 128 letters, digits or . _ ~ -.
bool isValidCreditAuthId(const QString& creditAuthId);

}  // namespace personal_credit
