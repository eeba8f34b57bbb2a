#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

// One forwarded port of a port-forwarding request from the local tool server. Not the push
// channel's message of the same name.
struct Channel {
  QString address;
  QString channelId;
  qint64 port = 0;

  // Tolerant: a missing text is empty, any other value its text form; the port takes an
  // integer, a real number (cut to its integer part) or a decimal text, else 0.
  static Channel fromJson(const QVariantMap& json);
  static Channel fromJson(const QCborMap& json);
  // "address", "channel_id", "port", in this order.
  QCborMap toJson() const;

  bool operator==(const Channel&) const = default;
};
