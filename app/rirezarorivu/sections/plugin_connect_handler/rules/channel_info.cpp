#include "channel_info.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every value reads as text, a number as its decimal form; absent and null stay absent.
std::optional<QString> textOf(const QCborValue& value) {
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return std::nullopt;
}

ChannelInfoChannel channelOf(const QCborValue& value) {
  const QCborMap map = value.toMap();
  const QCborValue controls = map.value(u"remote_controls"_s);
  if (!controls.isArray()) {
    throw std::invalid_argument("remote_controls is not an array");
  }
  ChannelInfoChannel channel;
  const QCborValue terminal = map.value(u"terminal_info"_s);
  if (terminal.isMap()) {
    const QCborMap info = terminal.toMap();
    channel.terminalInfo = TerminalInfo{textOf(info.value(u"client_id"_s)), textOf(info.value(u"pc_name"_s))};
  } else {
    channel.terminalInfo = TerminalInfo{};
  }
  return channel;
}

}  // namespace

ChannelInfo ChannelInfo::fromJson(const QCborValue& body) {
  ChannelInfo info;
  if (!body.isMap()) return info;
  const QCborValue channels = body.toMap().value(u"channels"_s);
  if (!channels.isArray()) throw std::invalid_argument("channels is not an array");
  QList<ChannelInfoChannel> list;
  for (const QCborValue& item : channels.toArray()) list << channelOf(item);
  info.channels = list;
  return info;
}

QString ChannelInfoRequest::getPath() const { return u"/channels"_s; }

QString KillChannelInfoRequest::getPath() const { return u"/channels/kill"_s; }

std::optional<QCborMap> KillChannelInfoRequest::getParams() const {
  return QCborMap{{u"client_id"_s, _targetClientId}};
}

QCborMap KillChannelInfoRequest::getHeaders() const { return QCborMap{{u"ex-clientid"_s, _clientId}}; }
