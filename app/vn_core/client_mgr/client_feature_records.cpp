#include "client_feature_records.h"

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::client_features {

QJsonObject asMap(const QJsonValue& value) { return value.isObject() ? value.toObject() : QJsonObject(); }

}  // namespace vn::client_features

using vn::client_features::asMap;

void ClientFeatureSentry::updateFromJson(const QJsonValue& value) {
  const PexaMap map(asMap(value));
  url = map.safeStringValue(u"url"_s);
  samplerate = map.safeDoubleValue(u"samplerate"_s);
}

QJsonObject ClientFeatureSentry::toJson() const {
  return {{u"url"_s, url}, {u"samplerate"_s, samplerate}};
}

void ClientFeatureP2pUdx::updateFromJson(const QJsonValue& value) {
  enable = PexaMap(asMap(value)).safeBoolValue(u"enable"_s);
}

QJsonObject ClientFeatureP2pUdx::toJson() const { return {{u"enable"_s, enable}}; }

void ClientFeatureP2p::updateFromJson(const QJsonValue& value) {
  const QJsonObject map = asMap(value);
  udx.reset();
  if (map.contains(u"udx"_s)) {
    udx.emplace().updateFromJson(map.value(u"udx"_s));
  }
}

QJsonObject ClientFeatureP2p::toJson() const {
  QJsonObject json;
  if (udx) {
    json.insert(u"udx"_s, udx->toJson());
  }
  return json;
}

void ClientFeatureSecurityRule::updateFromJson(const QJsonValue& value) {
  const PexaMap map(asMap(value));
  time = map.safeIntValue(u"time"_s);
  errors = map.safeIntValue(u"errors"_s);
  exceedIncrease = map.safeIntValue(u"exceed_increase"_s);
  exceedIncreaseTop = map.safeIntValue(u"exceed_increase_top"_s);
}

QJsonObject ClientFeatureSecurityRule::toJson() const {
  return {{u"time"_s, time},
          {u"errors"_s, errors},
          {u"exceed_increase"_s, exceedIncrease},
          {u"exceed_increase_top"_s, exceedIncreaseTop}};
}

void ClientFeatureStarNetFeedback::updateFromJson(const QJsonValue& value) {
  popFrequency = PexaMap(asMap(value)).safeIntValue(u"pop_frequency"_s);
}

QJsonObject ClientFeatureStarNetFeedback::toJson() const {
  return {{u"pop_frequency"_s, popFrequency}};
}

void ClientFeatureStarNet::updateFromJson(const QJsonValue& value) {
  const QJsonObject json = asMap(value);
  const PexaMap map(json);
  enabled = map.safeBoolValue(u"enabled"_s);
  sharingBandwidth = map.safeIntValue(u"sharing_bandwidth"_s);
  serviceBandwidth = map.safeIntValue(u"service_bandwidth"_s);
  joinPublic = map.safeBoolValue(u"join_public"_s);
  plugins.reset();
  const QJsonValue pluginsValue = json.value(u"plugins"_s);
  if (pluginsValue.isObject()) {
    QMap<QString, bool> flags;
    const QJsonObject pluginMap = pluginsValue.toObject();
    for (auto it = pluginMap.begin(); it != pluginMap.end(); ++it) {
      if (!it.value().isBool()) {
        throw ClientFeaturesParseError("starnet plugins: a flag is not a bool");
      }
      flags.insert(it.key(), it.value().toBool());
    }
    plugins = std::move(flags);
  }
  feedback.reset();
  if (json.contains(u"feedback"_s)) {
    feedback.emplace().updateFromJson(json.value(u"feedback"_s));
  }
}

QJsonObject ClientFeatureStarNet::toJson() const {
  QJsonObject json{{u"enabled"_s, enabled},
                   {u"sharing_bandwidth"_s, sharingBandwidth},
                   {u"service_bandwidth"_s, serviceBandwidth},
                   {u"join_public"_s, joinPublic}};
  if (plugins) {
    QJsonObject flags;
    for (auto it = plugins->begin(); it != plugins->end(); ++it) {
      flags.insert(it.key(), it.value());
    }
    json.insert(u"plugins"_s, flags);
  }
  if (feedback) {
    json.insert(u"feedback"_s, feedback->toJson());
  }
  return json;
}

void ClientFeatureNewUI::updateFromJson(const QJsonValue& value) {
  const PexaMap map(asMap(value));
  useSwitcher = map.safeBoolValue(u"use_switcher"_s);
  isDefault = map.safeBoolValue(u"is_default"_s);
}

QJsonObject ClientFeatureNewUI::toJson() const {
  return {{u"use_switcher"_s, useSwitcher}, {u"is_default"_s, isDefault}};
}
