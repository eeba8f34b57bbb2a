#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include "client_domains.h"

// One answer of the location API: where this client is and which hosts serve its region.
struct RegionConfig {
  bool isOverseas = false;  // "is_overseas"
  QString lang;             // "lang"
  QString region;           // "region": stored as the service key is_overseas_country
  QString countryCode;      // "country_code"
  QString countryName;      // "country_name"
  QString currencyCode;     // "currency_code"
  ClientDomains clientDomains;  // "client_domains"
  qint64 ttl = 0;           // "ttl": kept, not acted on

  // Tolerant: a missing or mistyped value becomes false, the empty text, no hosts or 0.
  static RegionConfig fromJson(const QVariantMap& json);
  static RegionConfig fromJson(const QCborMap& json);
  // The eight keys in the order above, client_domains nested.
  QCborMap toJson() const;

  bool operator==(const RegionConfig&) const = default;
};
