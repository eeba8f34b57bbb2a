#include "log_redaction.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include "log_mask.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRedacted = u"[REDACTED]"_s;
const QString kRedactedEncoded = QString::fromLatin1(QUrl::toPercentEncoding(kRedacted));

const QStringList& sensitivePathMarkers() {
  static const QStringList kMarkers{u"/app-credit/check-credit-work/"_s};
  return kMarkers;
}

// Query parameters that carry an account name: logged masked, not whole.
const QStringList& accountNameParams() {
  static const QStringList kNames{u"account"_s};
  return kNames;
}

bool isSensitiveName(const QString& name, const QStringList& names) {
  return names.contains(name.toLower());
}

bool textHoldsSecret(const QString& text, const QStringList& names) {
  const QString lower = text.toLower();
  for (const QString& name : names) {
    if (lower.contains(name + u"="_s)) {
      return true;
    }
    // "name" followed by a colon, blanks allowed between.
    const QString quoted = u"\""_s + name + u"\""_s;
    qsizetype at = lower.indexOf(quoted);
    while (at >= 0) {
      qsizetype after = at + quoted.size();
      while (after < lower.size() && lower.at(after).isSpace()) {
        ++after;
      }
      if (after < lower.size() && lower.at(after) == u':') {
        return true;
      }
      at = lower.indexOf(quoted, at + 1);
    }
  }
  return false;
}

QCborValue redactWith(const QCborValue& value, const QStringList& names);

}  // namespace

const QStringList& sensitiveLogNames() {
  // "password" is not among the back end's own secret names, but the sign-in and verification
  // requests carry the account password (or its digest, which the back end accepts in its place).
  // The connect handshake adds the session key, its signature, the controller description (which
  // names the account) and the host sign-in's cookie; the power-on through the back end adds the
  // host's key and its power-on password; the pay orders carry the payment service's gateway key.
  static const QStringList kNames{u"credit_key"_s, u"credit_pwd"_s,    u"credit_signature"_s,
                                  u"secret"_s,     u"authorization"_s, u"remote_keys"_s,
                                  u"password"_s,   u"aeskey"_s,        u"authcode"_s,
                                  u"ctrlclient"_s, u"cookie"_s,        u"wakeuppwd"_s,
                                  u"key"_s,        u"gateway_key"_s};
  return kNames;
}

QCborValue redactSensitiveForLog(const QCborValue& value) { return redactSensitiveForLog(value, {}); }

QCborValue redactSensitiveForLog(const QCborValue& value, const QStringList& extraNames) {
  QStringList names = sensitiveLogNames();
  for (const QString& name : extraNames) names.append(name.toLower());
  return redactWith(value, names);
}

namespace {

QCborValue redactWith(const QCborValue& value, const QStringList& names) {
  if (value.isMap()) {
    const QCborMap map = value.toMap();
    QCborMap result;
    for (auto it = map.begin(); it != map.end(); ++it) {
      const bool sensitive = it.key().isString() && isSensitiveName(it.key().toString(), names);
      result.insert(it.key(), sensitive ? QCborValue(kRedacted) : redactWith(it.value(), names));
    }
    return result;
  }
  if (value.isArray()) {
    QCborArray result;
    for (const QCborValue& element : value.toArray()) {
      result.append(redactWith(element, names));
    }
    return result;
  }
  if (value.isString() && textHoldsSecret(value.toString(), names)) {
    return kRedacted;
  }
  return value;
}

}  // namespace

QString redactSensitiveUrlPathForLog(const QString& url) {
  QString result = url;
  for (const QString& marker : sensitivePathMarkers()) {
    const qsizetype at = result.indexOf(marker);
    if (at < 0) {
      continue;
    }
    const qsizetype start = at + marker.size();
    qsizetype end = start;
    while (end < result.size() && result.at(end) != u'/' && result.at(end) != u'?' &&
           result.at(end) != u'#') {
      ++end;
    }
    result.replace(start, end - start, u"***"_s);
  }
  return result;
}

QString redactUrlForLog(const QString& url) {
  const QString masked = redactSensitiveUrlPathForLog(url);
  QUrl uri(masked, QUrl::StrictMode);
  if (uri.isValid() && uri.hasQuery()) {
    const QUrlQuery query(uri);
    // Names are compared decoded; values are carried in their encoded form, so the marker goes in
    // encoded too ("%5BREDACTED%5D") and other values keep the bytes they arrived with.
    const QList<std::pair<QString, QString>> decoded = query.queryItems(QUrl::FullyDecoded);
    const QList<std::pair<QString, QString>> encoded = query.queryItems(QUrl::FullyEncoded);
    // A repeated parameter appears once, at its first place, with its last value.
    QList<std::pair<QString, QString>> items;
    QStringList names;
    for (qsizetype i = 0; i < decoded.size() && i < encoded.size(); ++i) {
      const QString& name = decoded.at(i).first;
      QString shown = encoded.at(i).second;
      if (isSensitiveName(name, sensitiveLogNames())) {
        shown = kRedactedEncoded;
      } else if (isSensitiveName(name, accountNameParams())) {
        // Support still tells accounts apart by the masked form, as in every other log line.
        shown = QString::fromLatin1(
            QUrl::toPercentEncoding(vn::tool::maskAccountName(decoded.at(i).second), "*"));
      }
      const qsizetype same = names.indexOf(name);
      if (same >= 0) {
        items[same].second = shown;
      } else {
        names.append(name);
        items.append({encoded.at(i).first, shown});
      }
    }
    QUrlQuery rebuilt;
    rebuilt.setQueryItems(items);
    uri.setQuery(rebuilt);
    return QString::fromUtf8(uri.toEncoded());
  }
  const QString lower = masked.toLower();
  for (const QString& name : sensitiveLogNames()) {
    if (lower.contains(name + u"="_s)) {
      return kRedacted;
    }
  }
  return masked;
}
