#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QString>

#include <functional>

// The domain a failover starts from: the call's host (or, when that is an IP address, its "Host"
// header) when the failover table has IPv4 addresses for it; else the host the call was first
// addressed to ("fallbackDomain"); else the host itself. So a call that a later interceptor
// redirected to a host without fallback addresses fails over from its first host.
QString resolveFallbackLookupDomain(const QString& host,
                                    const std::function<bool(const QString&)>& hasFallbackIp,
                                    const QString& hostHeader, const QCborValue& fallbackDomain);

// The value of the first header named "host" in any case whose value is not null; empty when
// there is none.
QString fallbackHostHeader(const QCborMap& headers);

// Whether `text` is an IPv4 or IPv6 address.
bool isIpAddressText(const QString& text);
