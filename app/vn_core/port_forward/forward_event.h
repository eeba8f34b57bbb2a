#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QList>
#include <QtCore/QString>

#include "channel.h"
#include "port_forward_rule.h"

// A port-forwarding command of the local tool server.
struct ForwardEvent {
  QList<Channel> channels;
  qint64 eventType = 0;
  QString sessionId;

  // A missing, null or empty "channels" gives no channels; "channels" that is not a list of maps
  // throws std::invalid_argument. "eventType" is 0 unless a number; "session_id" "" when missing.
  static ForwardEvent fromJson(const QCborMap& json);
  // "channels", "eventType", "session_id".
  QCborMap toJson() const;
  // "ForwardEvent(eventType: 11, channels: [a:1 (c1)], sessionId: s)".
  QString toString() const;
};

// "address:port (channel id)".
QString toString(const Channel& channel);

// One channel opened for the tool server: the core's id of it and the rule it carries.
struct PortForwardRuleExt {
  qint64 nativeId = 0;
  PortForwardRule rule;
};
