#include "channel.h"

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

Channel channelFrom(const PexaMap& map) {
  Channel channel;
  channel.address = map.safeStringValue(u"address"_s);
  channel.channelId = map.safeStringValue(u"channel_id"_s);
  channel.port = map.safeIntValue(u"port"_s);
  return channel;
}

}  // namespace

Channel Channel::fromJson(const QVariantMap& json) { return channelFrom(PexaMap(json)); }

Channel Channel::fromJson(const QCborMap& json) { return channelFrom(PexaMap(json)); }

QCborMap Channel::toJson() const {
  QCborMap json;
  json.insert(u"address"_s, address);
  json.insert(u"channel_id"_s, channelId);
  json.insert(u"port"_s, port);
  return json;
}
