#include "region_config.h"

#include "safe_cast.h"

using namespace Qt::Literals::StringLiterals;

RegionConfig RegionConfig::fromJson(const QVariantMap& json) {
  RegionConfig config;
  config.isOverseas = SafeCast::toBool(json.value(u"is_overseas"_s));
  config.lang = SafeCast::toStringValue(json.value(u"lang"_s));
  config.region = SafeCast::toStringValue(json.value(u"region"_s));
  config.countryCode = SafeCast::toStringValue(json.value(u"country_code"_s));
  config.countryName = SafeCast::toStringValue(json.value(u"country_name"_s));
  config.currencyCode = SafeCast::toStringValue(json.value(u"currency_code"_s));
  config.clientDomains = ClientDomains::fromJson(SafeCast::toMap(json.value(u"client_domains"_s)));
  config.ttl = SafeCast::toInt(json.value(u"ttl"_s));
  return config;
}

RegionConfig RegionConfig::fromJson(const QCborMap& json) { return fromJson(json.toVariantMap()); }

QCborMap RegionConfig::toJson() const {
  QCborMap json;
  json.insert(u"is_overseas"_s, isOverseas);
  json.insert(u"lang"_s, lang);
  json.insert(u"region"_s, region);
  json.insert(u"country_code"_s, countryCode);
  json.insert(u"country_name"_s, countryName);
  json.insert(u"currency_code"_s, currencyCode);
  json.insert(u"client_domains"_s, clientDomains.toJson());
  json.insert(u"ttl"_s, ttl);
  return json;
}
