#include "web_view_utils.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include "web/web_view_controller.h"

using namespace Qt::Literals::StringLiterals;

namespace WebViewUtils {

QCoro::Task<std::optional<QString>> getCurrentHref(std::shared_ptr<WebViewController> controller) {
  if (!controller) co_return std::nullopt;
  std::optional<QString> href = co_await controller->evaluate(u"location.href"_s);
  co_return href;
}

std::optional<QString> urlQueryValue(const QString& url, const QString& key) {
  const QUrl parsed(url);
  if (!parsed.isValid()) return std::nullopt;
  const QUrlQuery query(parsed);
  if (query.hasQueryItem(key)) return query.queryItemValue(key, QUrl::FullyDecoded);
  const QString fragment = parsed.fragment(QUrl::FullyEncoded);
  const qsizetype at = fragment.indexOf(u'?');
  if (at < 0) return std::nullopt;
  const QUrlQuery inner(fragment.mid(at + 1));
  if (inner.hasQueryItem(key)) return inner.queryItemValue(key, QUrl::FullyDecoded);
  return std::nullopt;
}

QString getThemeValue(const QWidget* context) {
  if (context == nullptr) return u"light"_s;
  return context->palette().color(QPalette::Window).lightness() < 128 ? u"dark"_s : u"light"_s;
}

namespace {

using Pairs = QList<std::pair<QString, QString>>;

QString formDecode(QString text) {
  text.replace(u'+', u' ');
  return QUrl::fromPercentEncoding(text.toUtf8());
}

QString formEncode(const QString& text) {
  QByteArray encoded = QUrl::toPercentEncoding(text, QByteArray(" "));
  encoded.replace(' ', '+');
  return QString::fromLatin1(encoded);
}

Pairs parseQuery(const QString& query) {
  Pairs pairs;
  for (const QString& piece : query.split(u'&', Qt::SkipEmptyParts)) {
    const qsizetype at = piece.indexOf(u'=');
    pairs.append(at < 0 ? std::pair{formDecode(piece), QString()}
                        : std::pair{formDecode(piece.left(at)), formDecode(piece.mid(at + 1))});
  }
  return pairs;
}

QString mergedQuery(Pairs pairs, const Pairs& given) {
  for (const auto& [key, value] : given) {
    bool found = false;
    for (auto& pair : pairs) {
      if (pair.first == key) {
        pair.second = value;
        found = true;
      }
    }
    if (!found) pairs.append({key, value});
  }
  QStringList parts;
  for (const auto& [key, value] : pairs) parts << formEncode(key) + u"="_s + formEncode(value);
  return parts.join(u'&');
}

QString originAndPath(const QUrl& url) {
  QString text = url.scheme() + u"://"_s + url.host(QUrl::FullyEncoded);
  if (url.port() >= 0) text += u":"_s + QString::number(url.port());
  return text + url.path(QUrl::FullyEncoded);
}

}  // namespace

QString addQueryParameters(const QString& url, const Pairs& parameters) {
  const QUrl parsed(url);
  if (parsed.hasFragment()) {
    const QString fragment = parsed.fragment(QUrl::FullyEncoded);
    const QStringList pieces = fragment.split(u'?');
    const Pairs existing = pieces.size() > 1 ? parseQuery(pieces.at(1)) : Pairs();
    const QString query = mergedQuery(existing, parameters);
    return originAndPath(parsed) + u"#"_s + pieces.first() + (query.isEmpty() ? QString() : u"?"_s + query);
  }
  const QString query = mergedQuery(parseQuery(parsed.query(QUrl::FullyEncoded)), parameters);
  return originAndPath(parsed) + (query.isEmpty() ? QString() : u"?"_s + query);
}

QCoro::Task<QString> replaceDomainAsync(QString url) { co_return url; }

QString maskedUrl(const QString& url) {
  static const QRegularExpression token(uR"(([?&]token=)[^&#]*)"_s);
  QString masked = url;
  masked.replace(token, u"\\1***"_s);
  return masked;
}

}  // namespace WebViewUtils
