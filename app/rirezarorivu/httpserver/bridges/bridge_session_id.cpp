#include "bridge_session_id.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <stdexcept>

#include "http_errors.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// JavaScript's encodeURIComponent: everything but letters, digits and - _ . ! ~ * ' ( ).
QString encodeComponent(const QString& text) {
  return QString::fromLatin1(text.toUtf8().toPercentEncoding("!~*'()"));
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// decodeURIComponent: "+" stays "+"; a broken sequence or bytes that are no UTF-8 are an error.
QString decodeComponent(const QString& text) {
  const QByteArray in = text.toUtf8();
  QByteArray out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.append(in[i]);
      continue;
    }
    if (i + 2 >= in.size() || hexValue(in[i + 1]) < 0 || hexValue(in[i + 2]) < 0) {
      throw std::invalid_argument("URI malformed");
    }
    out.append(char(hexValue(in[i + 1]) * 16 + hexValue(in[i + 2])));
    i += 2;
  }
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString decoded = decoder.decode(out);
  if (decoder.hasError()) throw std::invalid_argument("URI malformed");
  return decoded;
}

std::optional<PluginType> pluginTypeNamed(const QString& name) {
  for (int index = 0; index < kPluginTypeCount; ++index) {
    if (pluginTypeName(PluginType(index)) == name) return PluginType(index);
  }
  return std::nullopt;
}

bool isDecimal(const QString& text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

}  // namespace

QString hostIdTypeName(HostIdType type) {
  return type == HostIdType::fastCode ? u"fastCode"_s : u"remoteId"_s;
}

QString getOriginFastCode(const QString& text) {
  if (text.isEmpty()) return {};
  if (text.startsWith(u'k', Qt::CaseInsensitive)) return text;
  return u"k"_s + text;
}

QString removeFastCodePrefix(const QString& text) {
  if (text.isEmpty()) return {};
  if (text.startsWith(u'k', Qt::CaseInsensitive)) return text.mid(1);
  return text;
}

QString BridgeSessionId::remoteId() const {
  return hostIdType == HostIdType::fastCode ? getOriginFastCode(id) : id;
}

BridgeSessionId BridgeSessionId::parse(const QString& text) {
  QMap<QString, QString> parts;
  const QStringList pieces = text.split(u';');
  for (const QString& piece : pieces) {
    const qsizetype equals = piece.indexOf(u'=');
    if (equals <= 0) continue;
    parts.insert(piece.left(equals), decodeComponent(piece.mid(equals + 1)));
  }
  if (!parts.contains(u"r"_s) || !parts.contains(u"p"_s) || !parts.contains(u"t"_s)) {
    throw vn::httpserver::FormatError(QString(u"Invalid sessionId: "_s + text).toStdString());
  }
  BridgeSessionId session;
  session.id = parts.value(u"r"_s);
  session.pluginName = parts.value(u"p"_s);
  const QString h = parts.value(u"h"_s);
  session.hostIdType = h == hostIdTypeName(HostIdType::fastCode) ? HostIdType::fastCode : HostIdType::remoteId;
  const QString t = parts.value(u"t"_s);
  if (const std::optional<PluginType> named = pluginTypeNamed(t)) {
    session.pluginType = *named;
  } else if (isDecimal(t) && t.size() <= 2 && t.toInt() < kPluginTypeCount) {
    session.pluginType = PluginType(t.toInt());
  } else {
    throw vn::httpserver::FormatError(QString(u"Invalid pluginType in sessionId: "_s + t).toStdString());
  }
  return session;
}

bool BridgeSessionId::isValid(const QString& text) {
  if (text.isEmpty()) return false;
  try {
    parse(text);
    return true;
  } catch (...) {
    return false;
  }
}

QString BridgeSessionId::toString() const {
  return u"r="_s + encodeComponent(remoteId()) + u";p="_s + encodeComponent(pluginName) + u";t="_s +
         pluginTypeName(pluginType) + u";h="_s + hostIdTypeName(hostIdType) + u";"_s;
}

std::optional<WindowModelKey> WindowModelKey::tryParse(const QString& keyCode) {
  if (keyCode.isEmpty()) return std::nullopt;
  const QUrl url(keyCode);
  if (!url.isValid()) return std::nullopt;
  const QUrlQuery query(url);
  if (!query.hasQueryItem(u"remoteId"_s) || !query.hasQueryItem(u"pluginType"_s)) return std::nullopt;
  const QString type = query.queryItemValue(u"pluginType"_s, QUrl::FullyDecoded);
  bool ok = false;
  const int index = type.toInt(&ok);
  if (!ok || !isDecimal(type.startsWith(u'-') ? type.mid(1) : type)) return std::nullopt;
  return WindowModelKey{url.path(), query.queryItemValue(u"remoteId"_s, QUrl::FullyDecoded), index};
}

QString WindowModelKey::toString() const {
  return u"WindowModelKey(route: "_s + route + u", remoteId: "_s + remoteId + u", pluginType: "_s +
         QString::number(pluginType) + u")"_s;
}

size_t qHash(const WindowModelKey& key, size_t seed) noexcept {
  return qHash(key.route, seed) ^ qHash(key.remoteId, seed) ^ qHash(key.pluginType, seed);
}
