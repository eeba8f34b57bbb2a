#include "auth_token.h"

#include "pexa_map.h"
#include "pexa_safe_convert.h"
#include "safe_cast.h"
#include "time_source.h"
#include "token_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A number comes as its decimal text; anything that is not a scalar reads as "".
QString tokenField(const QVariantMap& json, const QString& key) {
  const QVariant value = vn::tool::unwrap(json.value(key));
  if (vn::tool::isNone(value) || value.typeId() == QMetaType::QVariantMap ||
      value.typeId() == QMetaType::QVariantList) {
    return {};
  }
  if (value.typeId() == QMetaType::Double) {
    return QString::number(pexaSafeInt(value));
  }
  return vn::tool::textForm(value);
}

qint64 integerText(const QString& text) {
  bool ok = false;
  const qint64 value = text.trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

}  // namespace

AuthToken AuthToken::fromJson(const QVariant& value) {
  const QVariantMap json = SafeCast::toMap(value);
  AuthToken token;
  token._accessToken = tokenField(json, u"access_token"_s);
  token._refreshToken = tokenField(json, u"refresh_token"_s);
  token._refreshTtl = tokenField(json, u"refresh_ttl"_s);
  token._parserMap = TokenUtils::_parserMapFromToken(token._accessToken).value_or(QJsonObject());

  if (token._refreshTtl.isEmpty() || token._refreshTtl == u"0"_s) {
    VnLogger::info(
        u"[vn_auth][AuthToken.fromJson] API response missing or zero refresh_ttl field, raw value="_s +
        (json.contains(u"refresh_ttl"_s) ? vn::tool::textForm(json.value(u"refresh_ttl"_s))
                                         : u"null"_s) +
        u", isa="_s + token.claimText(u"isa"_s));
  }
  VnLogger::info(u"[vn_auth][AuthToken.fromJson]  API response success"_s);

  // Short texts are lifetimes counted from the issue time; longer ones are already absolute.
  if (token._refreshTtl.size() < kAbsoluteTtlDigits) {
    token._refreshTtl = QString::number(token.issuedAt() + integerText(token._refreshTtl));
  }
  token._validateRefreshTtl();
  return token;
}

void AuthToken::_validateRefreshTtl() {
  const qint64 isa = issuedAt();
  if (isa == 0) {
    return;
  }
  if (integerText(_refreshTtl) > isa) {
    return;
  }
  const QString fallback = QString::number(isa + kFallbackRefreshSeconds);
  VnLogger::info(u"[vn_auth][_validateRefreshTtl] refresh_ttl("_s + _refreshTtl + u") <= isa("_s +
                 QString::number(isa) + u"), fallback to "_s + fallback + u" (isa + 30d)"_s);
  _refreshTtl = fallback;
}

QCborMap AuthToken::toJson() const {
  return {{u"access_token"_s, _accessToken},
          {u"refresh_token"_s, _refreshToken},
          {u"refresh_ttl"_s, _refreshTtl}};
}

bool AuthToken::isFormatValid() const { return !_parserMap.isEmpty(); }

bool AuthToken::isValid() const {
  if (!isFormatValid()) {
    return false;
  }
  const qint64 nowSeconds = vn::toolkit::nowMs() / 1000;
  return expirseTime() - TokenUtils::kValidityMarginSeconds >= nowSeconds;
}

qint64 AuthToken::expirseTime() const { return claimInt(u"exp"_s); }

qint64 AuthToken::issuedAt() const { return claimInt(u"isa"_s); }

QString AuthToken::uid() const { return claimText(u"uid"_s); }

QString AuthToken::domain() const { return claimText(u"ser"_s); }

QString AuthToken::name() const { return claimText(u"iss"_s); }

AuthTokenSnapshot AuthToken::snapshot() const {
  AuthTokenSnapshot snapshot;
  snapshot.accessToken = _accessToken;
  snapshot.refreshToken = _refreshToken;
  snapshot.refreshTtl = _refreshTtl;
  snapshot.isa = claimText(u"isa"_s);
  snapshot.isValid = isValid();
  snapshot.isFormatValid = isFormatValid();
  return snapshot;
}

QString AuthToken::claimText(const QString& claim) const {
  return PexaMap(_parserMap).safeStringValue(claim);
}

qint64 AuthToken::claimInt(const QString& claim) const {
  return PexaMap(_parserMap).safeIntValue(claim);
}
