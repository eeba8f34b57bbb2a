#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

// The outside helpdesk's access token of one account and when it stops being good.
struct FeedbackAuth {
  QString token;
  // Milliseconds since the epoch.
  qint64 expireAt = 0;

  // Missing fields read as "" and 0; anything but a map gives both.
  static FeedbackAuth fromJson(const QCborValue& json);
  QCborMap toJson() const;
  bool operator==(const FeedbackAuth&) const = default;
};
