// Which domain a failover starts from.

#include <gtest/gtest.h>

#include <QtCore/QSet>

#include "fallback_lookup_key.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FallbackLookupKeyTest, TheStartingDomainFollowsTheTableThenTheFirstHost) {
  const QSet<QString> withAddresses{u"api.example"_s, u"first.example"_s};
  const auto has = [&withAddresses](const QString& domain) { return withAddresses.contains(domain); };
  const struct {
    QString host;
    QString hostHeader;
    QCborValue fallbackDomain;
    QString expected;
  } cases[] = {
      {u"api.example"_s, {}, u"first.example"_s, u"api.example"_s},
      // Redirected to a host without addresses: back to the first host.
      {u"other.example"_s, {}, u"first.example"_s, u"first.example"_s},
      {u"other.example"_s, {}, QCborValue(QCborValue::Null), u"other.example"_s},
      {u"other.example"_s, {}, u""_s, u"other.example"_s},
      // An address with a Host header naming a domain of the table.
      {u"10.0.0.1"_s, u"api.example"_s, u"10.0.0.1"_s, u"api.example"_s},
      {u"[2001:db8::1]"_s, u"api.example"_s, {}, u"api.example"_s},
      {u"10.0.0.1"_s, u"unknown.example"_s, u"first.example"_s, u"first.example"_s},
      {u"10.0.0.1"_s, {}, u"10.0.0.1"_s, u"10.0.0.1"_s},
      {u""_s, {}, {}, u""_s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveFallbackLookupDomain(c.host, has, c.hostHeader, c.fallbackDomain), c.expected)
        << c.host.toStdString() << " / " << c.hostHeader.toStdString();
  }
}

TEST(FallbackLookupKeyTest, TheHostHeaderIsFoundInAnyCaseAndNullValuesAreSkipped) {
  EXPECT_EQ(fallbackHostHeader(QCborMap{{u"Accept"_s, u"x"_s}}), u""_s);
  EXPECT_EQ(fallbackHostHeader(QCborMap{{u"hOsT"_s, QCborValue(QCborValue::Null)},
                                        {u"HOST"_s, u"api.example"_s}}),
            u"api.example"_s);
  EXPECT_TRUE(isIpAddressText(u"127.0.0.1"_s));
  EXPECT_TRUE(isIpAddressText(u"::1"_s));
  EXPECT_FALSE(isIpAddressText(u"api.example"_s));
  EXPECT_FALSE(isIpAddressText(u""_s));
}

}  // namespace
