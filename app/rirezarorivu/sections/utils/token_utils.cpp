#include "token_utils.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>

#include <cmath>

#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

std::optional<QJsonObject> TokenUtils::_parserMapFromToken(const QString& token) {
  const QStringList parts = token.split(u'.');
  if (parts.size() < 2 || parts.at(1).isEmpty()) {
    return std::nullopt;
  }
  QByteArray encoded = parts.at(1).toLatin1();
  while (encoded.size() % 4 != 0) {
    encoded.append('=');
  }
  // Either alphabet may be used by the issuer.
  encoded.replace('-', '+').replace('_', '/');
  const auto decoded =
      QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) {
    return std::nullopt;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    return std::nullopt;
  }
  return document.object();
}

QString TokenUtils::getAccountName(const QString& token) {
  const auto payload = _parserMapFromToken(token);
  if (!payload) {
    return {};
  }
  return payload->value(u"iss"_s).toString();
}

qint64 TokenUtils::getExpiry(const QString& token) {
  const auto payload = _parserMapFromToken(token);
  if (!payload) {
    return 0;
  }
  const QJsonValue exp = payload->value(u"exp"_s);
  if (!exp.isDouble()) {
    return 0;
  }
  const double seconds = exp.toDouble();
  if (!std::isfinite(seconds)) {
    return 0;
  }
  return static_cast<qint64>(seconds);
}

qint64 TokenUtils::getRemainsPeriod(const QString& token) { return getExpiry(token) - nowSeconds(); }

bool TokenUtils::isValidToken(const QString& token) {
  return getExpiry(token) - kValidityMarginSeconds >= nowSeconds();
}

// Whole seconds, truncated, through the time seam so that expiry rules can be tested exactly.
qint64 TokenUtils::nowSeconds() { return vn::toolkit::nowMs() / 1000; }
