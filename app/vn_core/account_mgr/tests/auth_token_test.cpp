#include <QtCore/QVariantList>

#include "account_test_support.h"
#include "auth_token.h"
#include "qstring_print.h"
#include "token_utils.h"

using namespace Qt::Literals::StringLiterals;
using namespace account_test;

namespace {

QVariantMap answerWith(const QString& accessToken, const QVariant& refreshTtl) {
  QVariantMap answer{{u"access_token"_s, accessToken}, {u"refresh_token"_s, u"r-1"_s}};
  if (refreshTtl.isValid()) {
    answer.insert(u"refresh_ttl"_s, refreshTtl);
  }
  return answer;
}

QString tokenIssuedAt(qint64 isa) {
  return jwt(R"({"uid":"42","exp":)" + QByteArray::number(isa + 100) + R"(,"isa":)" +
             QByteArray::number(isa) + "}");
}

using AuthTokenTest = AccountClockTest;

TEST_F(AuthTokenTest, ClaimsAndTheThirtySecondMargin) {
  const AuthToken token = AuthToken::fromJson(answerWith(tokenIssuedAt(T), 2592000));
  EXPECT_EQ(token.uid(), u"42"_s);
  EXPECT_EQ(token.expirseTime(), T + 100);
  EXPECT_EQ(token.issuedAt(), T);
  EXPECT_TRUE(token.isFormatValid());

  setNowSeconds(T + 70);
  EXPECT_TRUE(token.isValid());
  setNowSeconds(T + 71);
  EXPECT_FALSE(token.isValid());
}

TEST_F(AuthTokenTest, ClaimsOfOtherKindsReadTolerantly) {
  const AuthToken token = AuthToken::fromJson(answerWith(
      jwt(R"({"uid":42,"exp":"1700000100","isa":"soon","ser":"127.0.0.1:9","iss":"a@b"})"), {}));
  EXPECT_EQ(token.uid(), u"42"_s);
  EXPECT_EQ(token.expirseTime(), T + 100);
  EXPECT_EQ(token.issuedAt(), 0);
  EXPECT_EQ(token.domain(), u"127.0.0.1:9"_s);
  EXPECT_EQ(token.name(), u"a@b"_s);
}

TEST_F(AuthTokenTest, UnreadablePayloadsGiveEmptyClaims) {
  const QString cases[] = {
      u"no-dot-at-all"_s,
      u"head..sig"_s,
      u"head.!!!!.sig"_s,
      u"head."_s + QString::fromLatin1(base64Url("not json")) + u".sig"_s,
      jwt(R"([{"uid":"42"}])"),
      jwt(R"("a text")"),
      u"head."_s + QString::fromLatin1(base64Url("{\"uid\":\"\xff\xfe\"")) + u".sig"_s,
  };
  for (const QString& accessToken : cases) {
    const AuthToken token = AuthToken::fromJson(answerWith(accessToken, 2592000));
    EXPECT_TRUE(token.payload().isEmpty()) << accessToken.toStdString();
    EXPECT_FALSE(token.isFormatValid()) << accessToken.toStdString();
    EXPECT_FALSE(token.isValid()) << accessToken.toStdString();
    EXPECT_EQ(token.uid(), QString()) << accessToken.toStdString();
    EXPECT_EQ(token.domain(), QString()) << accessToken.toStdString();
    EXPECT_EQ(token.name(), QString()) << accessToken.toStdString();
    EXPECT_EQ(token.accessToken(), accessToken);
  }
}

TEST_F(AuthTokenTest, PayloadsOfEitherAlphabetWithoutPaddingDecode) {
  // "?>~" turns into "+" and "/" in the standard alphabet and "-" and "_" in the URL-safe one;
  // the payload's length leaves a remainder of 2, so two "=" are missing.
  const QByteArray payload = R"({"iss":"?>~?>~","exp":12})";
  ASSERT_EQ(base64Url(payload).size() % 4, 2);
  const QByteArray standard = payload.toBase64(QByteArray::OmitTrailingEquals);
  ASSERT_TRUE(base64Url(payload).contains('-') || base64Url(payload).contains('_'));
  for (const QByteArray& part : {base64Url(payload), standard}) {
    const AuthToken token = AuthToken::fromJson(
        answerWith(u"h."_s + QString::fromLatin1(part) + u".s"_s, {}));
    EXPECT_EQ(token.name(), u"?>~?>~"_s) << part.toStdString();
  }
  // A part of six characters (four bytes) needs two "=", one of eight none.
  EXPECT_TRUE(TokenUtils::_parserMapFromToken(u"h."_s + QString::fromLatin1(base64Url("{  }")) + u".s"_s));
  EXPECT_TRUE(TokenUtils::_parserMapFromToken(u"h."_s + QString::fromLatin1(base64Url("{\"a\":1}")) + u".s"_s));
}

TEST_F(AuthTokenTest, RefreshLifetimeIsAbsoluteAndLaterThanTheIssueTime) {
  const QString missingPrefix =
      u"info:[vn_auth][AuthToken.fromJson] API response missing or zero refresh_ttl field, raw value="_s;
  const QString successLine = u"info:[vn_auth][AuthToken.fromJson]  API response success"_s;
  const QString fallbackPrefix = u"info:[vn_auth][_validateRefreshTtl] refresh_ttl("_s;
  struct Case {
    const char* name;
    QVariant refreshTtl;  // invalid: the key is missing
    bool withIsa;
    QString expected;
    bool missingLine;
    bool fallbackLine;
  };
  const QString thirtyDaysOn = QString::number(T + 2592000);
  const Case cases[] = {
      {"relative number", 2592000, true, thirtyDaysOn, false, false},
      {"relative double", 2592000.0, true, thirtyDaysOn, false, false},
      {"relative text", u"2592000"_s, true, thirtyDaysOn, false, false},
      {"absolute text stays", thirtyDaysOn, true, thirtyDaysOn, false, false},
      {"absolute number stays", T + 5, true, QString::number(T + 5), false, false},
      {"zero", u"0"_s, true, thirtyDaysOn, true, true},
      {"missing", QVariant(), true, thirtyDaysOn, true, true},
      {"empty", u""_s, true, thirtyDaysOn, true, true},
      {"not later than isa", QString::number(T - 1), true, thirtyDaysOn, false, true},
      {"equal to isa", QString::number(T), true, thirtyDaysOn, false, true},
      {"short non-number", u"soon"_s, true, thirtyDaysOn, false, true},
      {"zero without isa", u"0"_s, false, u"0"_s, true, false},
      {"missing without isa", QVariant(), false, u"0"_s, true, false},
      {"relative without isa", 60, false, u"60"_s, false, false},
  };
  for (const Case& c : cases) {
    log.clear();
    const QString accessToken = c.withIsa ? tokenIssuedAt(T) : jwt(R"({"uid":"42"})");
    const AuthToken token = AuthToken::fromJson(answerWith(accessToken, c.refreshTtl));
    EXPECT_EQ(token.refreshTtl(), c.expected) << c.name;

    const QStringList lines = log.lines();
    EXPECT_EQ(log.matching(successLine).size(), 1) << c.name;
    EXPECT_EQ(lines.filter(missingPrefix).size(), c.missingLine ? 1 : 0) << c.name;
    const QStringList fallback = lines.filter(fallbackPrefix);
    ASSERT_EQ(fallback.size(), c.fallbackLine ? 1 : 0) << c.name;
    if (c.fallbackLine) {
      EXPECT_TRUE(fallback.first().startsWith(fallbackPrefix)) << c.name;
      EXPECT_TRUE(fallback.first().endsWith(u" (isa + 30d)"_s)) << fallback.first().toStdString();
      EXPECT_TRUE(fallback.first().contains(thirtyDaysOn)) << c.name;
    }
    if (c.missingLine && c.fallbackLine) {
      // Missing, success, fallback: in that order.
      ASSERT_EQ(lines.size(), 3) << c.name;
      EXPECT_TRUE(lines[0].startsWith(missingPrefix));
      EXPECT_EQ(lines[1], successLine);
      EXPECT_TRUE(lines[2].startsWith(fallbackPrefix));
    }
  }
}

TEST_F(AuthTokenTest, ValuesThatAreNotMapsGiveAnEmptyToken) {
  const QVariant cases[] = {QVariantList{1, 2}, u"access_token"_s, QVariant(),
                            QVariant::fromValue(QCborValue(QCborValue::Null))};
  for (const QVariant& value : cases) {
    const AuthToken token = AuthToken::fromJson(value);
    EXPECT_EQ(token.accessToken(), QString());
    EXPECT_EQ(token.refreshToken(), QString());
    EXPECT_EQ(token.refreshTtl(), u"0"_s);
    EXPECT_TRUE(token.payload().isEmpty());
    EXPECT_FALSE(token.isValid());
  }
}

TEST_F(AuthTokenTest, SavedFormReadsBackUnchangedFromAnyMapKind) {
  const AuthToken first = AuthToken::fromJson(answerWith(tokenIssuedAt(T), 2592000));
  const QCborMap saved = first.toJson();
  EXPECT_EQ(saved.keys().size(), 3);
  EXPECT_EQ(saved.keys().first().toString(), u"access_token"_s);
  EXPECT_EQ(saved.keys().last().toString(), u"refresh_ttl"_s);

  // The HTTP client hands answers over as CBOR values; a saved file comes back as a map.
  for (const QVariant& form : {QVariant::fromValue(QCborValue(saved)), QVariant(saved.toVariantMap())}) {
    const AuthToken again = AuthToken::fromJson(form);
    EXPECT_EQ(again.accessToken(), first.accessToken());
    EXPECT_EQ(again.refreshToken(), u"r-1"_s);
    EXPECT_EQ(again.refreshTtl(), QString::number(T + 2592000));
    EXPECT_EQ(again.uid(), u"42"_s);
  }
}

TEST_F(AuthTokenTest, SnapshotCarriesWhatTheAuditLogSummarises) {
  setNowSeconds(T);
  const AuthTokenSnapshot snapshot =
      AuthToken::fromJson(answerWith(tokenIssuedAt(T), 2592000)).snapshot();
  EXPECT_EQ(snapshot.refreshToken, u"r-1"_s);
  EXPECT_EQ(snapshot.refreshTtl, QString::number(T + 2592000));
  EXPECT_EQ(snapshot.isa, QString::number(T));
  EXPECT_TRUE(snapshot.isValid);
  EXPECT_TRUE(snapshot.isFormatValid);
  EXPECT_EQ(AuthToken::fromJson(answerWith(u"x"_s, 1)).snapshot().isa, QString());
}

}  // namespace
