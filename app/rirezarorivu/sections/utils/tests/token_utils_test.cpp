#include <gtest/gtest.h>

#include <memory>

#include "jwt_fixture.h"
#include "manual_time_source.h"
#include "time_source.h"
#include "token_utils.h"

using namespace Qt::Literals::StringLiterals;

TEST(TokenUtils, ReadsIssuerAndExpiryFromThePayload) {
  const QString token = makeToken(R"({"iss":"alice@example.com","exp":1700000000})");
  EXPECT_EQ(TokenUtils::getAccountName(token), u"alice@example.com"_s);
  EXPECT_EQ(TokenUtils::getExpiry(token), 1700000000);
  EXPECT_FALSE(TokenUtils::isValidToken(token));
  EXPECT_LT(TokenUtils::getRemainsPeriod(token), 0);
}

TEST(TokenUtils, AcceptsBothBase64AlphabetsAndMissingPadding) {
  // "?>" encodes to "Pz4" (standard) and needs one "=" of padding; "~~~" gives "fn5+" / "fn5-".
  const QByteArray payload = R"({"iss":"?>~~~","exp":5})";
  const QByteArray standard = payload.toBase64(QByteArray::OmitTrailingEquals);
  const QByteArray urlSafe =
      payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  ASSERT_NE(standard, urlSafe);
  for (const QByteArray& part : {standard, urlSafe}) {
    const QString token = u"h."_s + QString::fromLatin1(part) + u".s"_s;
    EXPECT_EQ(TokenUtils::getAccountName(token), u"?>~~~"_s) << part.constData();
    EXPECT_EQ(TokenUtils::getExpiry(token), 5);
  }
}

TEST(TokenUtils, ValidityKeepsAThirtySecondMargin) {
  EXPECT_TRUE(TokenUtils::isValidToken(makeTokenExpiringIn(3600)));
  EXPECT_TRUE(TokenUtils::isValidToken(makeTokenExpiringIn(35)));
  EXPECT_FALSE(TokenUtils::isValidToken(makeTokenExpiringIn(25)));
  EXPECT_FALSE(TokenUtils::isValidToken(makeTokenExpiringIn(-10)));
  const qint64 remains = TokenUtils::getRemainsPeriod(makeTokenExpiringIn(600));
  EXPECT_GE(remains, 598);
  EXPECT_LE(remains, 600);
}

TEST(TokenUtils, ValidityBoundaryIsExactlyThirtySecondsOnTheClock) {
  // 1700000000.999 s: whole seconds are truncated, never rounded up.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>(1'700'000'000'999);
  vn::toolkit::ScopedTimeSource scoped(clock);
  const auto tokenWithExp = [](qint64 exp) {
    return makeToken(R"({"exp":)" + QByteArray::number(exp) + '}');
  };
  EXPECT_TRUE(TokenUtils::isValidToken(tokenWithExp(1'700'000'030)));
  EXPECT_FALSE(TokenUtils::isValidToken(tokenWithExp(1'700'000'029)));
  EXPECT_EQ(TokenUtils::getRemainsPeriod(tokenWithExp(1'700'000'030)), 30);
  clock->advance(1);  // 1700000001.000 s
  EXPECT_FALSE(TokenUtils::isValidToken(tokenWithExp(1'700'000'030)));
  EXPECT_EQ(TokenUtils::getRemainsPeriod(tokenWithExp(1'700'000'000)), -1);
}

TEST(TokenUtils, UnreadableTokensCountAsExpiredWithEmptyPayload) {
  const QString cases[] = {
      u""_s,
      u"no-dots-at-all"_s,
      u"header."_s,
      u"header..sig"_s,
      u"h.!!!not-base64!!!.s"_s,
      u"h."_s + QString::fromLatin1(QByteArray("[1,2]").toBase64()) + u".s"_s,
      u"h."_s + QString::fromLatin1(QByteArray("{\"exp\":").toBase64()) + u".s"_s,
      u"h."_s + QString::fromLatin1(QByteArray("\xff\xfe{}").toBase64()) + u".s"_s,
      makeToken(R"({"exp":"1700000000","iss":7})"),
  };
  for (const QString& token : cases) {
    EXPECT_EQ(TokenUtils::getExpiry(token), 0) << token.toStdString();
    EXPECT_EQ(TokenUtils::getAccountName(token), u""_s) << token.toStdString();
    EXPECT_FALSE(TokenUtils::isValidToken(token)) << token.toStdString();
    EXPECT_LT(TokenUtils::getRemainsPeriod(token), 0) << token.toStdString();
  }
}
