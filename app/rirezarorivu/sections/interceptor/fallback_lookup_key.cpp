#include "fallback_lookup_key.h"

#include <QtNetwork/QHostAddress>

#include "pexa_safe_convert.h"

using namespace Qt::Literals::StringLiterals;

bool isIpAddressText(const QString& text) {
  QHostAddress address;
  QString bare = text;
  if (bare.startsWith(u'[') && bare.endsWith(u']')) bare = bare.mid(1, bare.size() - 2);
  return !bare.isEmpty() && address.setAddress(bare);
}

QString fallbackHostHeader(const QCborMap& headers) {
  for (auto it = headers.begin(); it != headers.end(); ++it) {
    if (it.key().toString().compare(u"host"_s, Qt::CaseInsensitive) != 0) continue;
    if (it.value().isNull() || it.value().isUndefined()) continue;
    return it.value().isString() ? it.value().toString()
                                 : vn::tool::textForm(it.value().toVariant());
  }
  return {};
}

QString resolveFallbackLookupDomain(const QString& host,
                                    const std::function<bool(const QString&)>& hasFallbackIp,
                                    const QString& hostHeader, const QCborValue& fallbackDomain) {
  QString candidate = host;
  if (isIpAddressText(candidate) && !hostHeader.isEmpty()) candidate = hostHeader;
  if (!candidate.isEmpty() && !isIpAddressText(candidate) && hasFallbackIp &&
      hasFallbackIp(candidate)) {
    return candidate;
  }
  if (fallbackDomain.isString() && !fallbackDomain.toString().isEmpty()) {
    return fallbackDomain.toString();
  }
  return candidate;
}
