#include "forward_event.h"

#include <QtCore/QCborArray>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

ForwardEvent ForwardEvent::fromJson(const QCborMap& json) {
  ForwardEvent event;
  const QCborValue channels = json.value(u"channels"_s);
  if (channels.isArray()) {
    for (const QCborValue& item : channels.toArray()) {
      if (!item.isMap()) throw std::invalid_argument("a channel is not a map");
      event.channels << Channel::fromJson(item.toMap());
    }
  } else if (!channels.isUndefined() && !channels.isNull()) {
    throw std::invalid_argument("channels is not a list");
  }
  const QCborValue type = json.value(u"eventType"_s);
  if (type.isInteger()) {
    event.eventType = type.toInteger();
  } else if (type.isDouble()) {
    event.eventType = qint64(type.toDouble());
  }
  const QCborValue session = json.value(u"session_id"_s);
  if (session.isString()) event.sessionId = session.toString();
  return event;
}

QCborMap ForwardEvent::toJson() const {
  QCborArray list;
  for (const Channel& channel : channels) list.append(channel.toJson());
  return QCborMap{{u"channels"_s, list}, {u"eventType"_s, eventType}, {u"session_id"_s, sessionId}};
}

QString toString(const Channel& channel) {
  return channel.address + u":"_s + QString::number(channel.port) + u" ("_s + channel.channelId + u")"_s;
}

QString ForwardEvent::toString() const {
  QStringList parts;
  for (const Channel& channel : channels) parts << ::toString(channel);
  return u"ForwardEvent(eventType: "_s + QString::number(eventType) + u", channels: ["_s + parts.join(u", "_s) +
         u"], sessionId: "_s + sessionId + u")"_s;
}
