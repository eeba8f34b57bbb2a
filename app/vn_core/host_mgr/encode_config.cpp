#include "encode_config.h"

#include <QtCore/QCborMap>

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

EncodeConfig EncodeConfig::fromJson(const QCborValue& json) {
  const QCborValue game = json.isMap() ? json.toMap().value(u"game"_s) : QCborValue();
  const PexaMap read(game.isMap() ? game.toMap() : QCborMap());
  EncodeConfig config;
  config.av1 = read.nullableBoolValue(u"av1"_s);
  config.h265 = read.nullableBoolValue(u"h265"_s);
  config.targetBitrate = read.nullableIntValue(u"target_bitrate"_s);
  config.maxMumBitrateCoeffient = read.nullableDoubleValue(u"maximum_bitrate_coefficient"_s);
  return config;
}

std::optional<qint64> EncodeConfig::targetBitrateKbps() const {
  if (!targetBitrate) {
    return std::nullopt;
  }
  return *targetBitrate / 1000;
}
