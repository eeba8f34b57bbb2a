#include "web_view_utils.h"

#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>

#include <algorithm>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include "global.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "webview_scripts.h"

using namespace Qt::Literals::StringLiterals;

namespace WebViewUtils {

QCoro::Task<std::optional<QString>> getCurrentHref(std::shared_ptr<WebViewController> controller) {
  if (!controller) co_return std::nullopt;
  std::optional<QString> href;
  try {
    const QString reading = u"location.href"_s;
    href = co_await controller->evaluate(reading);
  } catch (const std::exception& error) {
    VnLogger::info(u"[WebViewUtils] getCurrentHref failed: "_s + QString::fromUtf8(error.what()));
    co_return std::nullopt;
  }
  if (!href) VnLogger::info(u"[WebViewUtils] getCurrentHref failed: the page gave no address"_s);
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

QString getThemeValue(const QWidget* context) { return getThemeValue(context, false); }

QString getThemeValue(const QWidget* context, bool wechatSubscribe) {
  const QWidget* where = context != nullptr ? context : Global::appContextOrNull();
  const bool dark = where != nullptr && where->palette().color(QPalette::Window).lightness() < 128;
  if (dark) return u"dark"_s;
  return wechatSubscribe ? u"white"_s : u"light"_s;
}

QString getCommonUrl(const QString& url, const QWidget* context, const QString& theme, bool wechatSubscribe) {
  const QString value = theme.isEmpty() ? getThemeValue(context, wechatSubscribe) : theme;
  QString language = WebPageServices::instance().language ? WebPageServices::instance().language() : QString();
  if (language.isEmpty()) language = u"zh_CN"_s;
  return addQueryParameters(url, {{u"theme"_s, value}, {u"lang"_s, language}});
}

QCoro::Task<QString> getCommonUrlAsync(QString url, const QWidget* context, QString theme, bool wechatSubscribe) {
  QPointer<const QWidget> where(context);
  QString address = std::move(url);
  const QString replaced = co_await replaceDomainAsync(address);
  if (context != nullptr && !where) context = nullptr;
  co_return getCommonUrl(replaced, where.data(), theme, wechatSubscribe);
}

bool showNativeHeaderFromNavHidden(const QString& navHidden) { return navHidden != u"1"_s; }

QCoro::Task<QString> getClientId() {
  const WebPageServices& services = WebPageServices::instance();
  if (!services.clientId) co_return QString();
  QString id = co_await services.clientId();
  co_return id;
}

QCoro::Task<QString> getClientData(QString clientId) {
  const WebPageServices& services = WebPageServices::instance();
  if (!services.clientData) co_return QString();
  try {
    QString id = std::move(clientId);
    QString data = co_await services.clientData(id);
    co_return data;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[WebViewUtils] [getClientData] "_s + QString::fromUtf8(error.what()));
  }
  co_return QString();
}

QCoro::Task<RequestContext> getLoginInterceptor(QString url, QHash<QString, QString> headers) {
  const QString common = getCommonUrl(url);
  const QString id = co_await getClientId();
  const QString data = co_await getClientData(id);
  co_return RequestContext{common + u"&clientData="_s + data, std::move(headers)};
}

QString encodeUriComponent(const QString& text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArray("!*'()")));
}

QString tokenLoginUrl(const QString& url) {
  return WebPageHosts::accountWebOrigin() + u"/login/token-login?url="_s + encodeUriComponent(url);
}

bool hasAuthTokenInHash(const QString& url) {
  const QUrl parsed(url);
  const QString fragment = parsed.fragment(QUrl::FullyEncoded);
  const qsizetype at = fragment.indexOf(u'?');
  return at >= 0 && QUrlQuery(fragment.mid(at + 1)).hasQueryItem(u"token"_s);
}

void sendJsEvent(const std::shared_ptr<WebViewController>& controller, const QString& event, const QString& json) {
  if (!controller) return;
  // Answers carry tokens and account facts: a page that has navigated elsewhere hears nothing.
  const QString address = controller->pageAddress();
  if (!WebPageHosts::isBridgeOrigin(address)) {
    VnLogger::warning(u"[WebViewUtils] [sendJsEvent] not sent to "_s + WebPageHosts::originOf(QUrl(address)) +
                      u": "_s + event);
    return;
  }
  controller->runJavascript(WebviewScripts::callPageFunction(u"PX.Client.triggerEvent"_s, event, json));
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

QString normalizeVornshopAuthUrl(const QString& url) {
  const QUrl parsed(url);
  if (!url.contains(u"vornshop.html"_s) || !parsed.hasFragment()) return url;
  Pairs query = parseQuery(parsed.query(QUrl::FullyEncoded));
  Pairs kept;
  for (const QString& key : {u"token"_s, u"refresh_token"_s}) {
    for (auto it = query.begin(); it != query.end();) {
      if (it->first != key) {
        ++it;
        continue;
      }
      if (!it->second.isEmpty() && std::none_of(kept.cbegin(), kept.cend(), [&](const auto& p) { return p.first == key; })) {
        kept.append(*it);
      }
      it = query.erase(it);
    }
  }
  if (kept.isEmpty()) return url;
  const QString fragment = parsed.fragment(QUrl::FullyEncoded);
  const qsizetype at = fragment.indexOf(u'?');
  const QString path = at < 0 ? fragment : fragment.left(at);
  const Pairs inner = at < 0 ? Pairs() : parseQuery(fragment.mid(at + 1));
  QString remaining = mergedQuery(query, {});
  QString result = originAndPath(parsed);
  if (!remaining.isEmpty()) result += u"?"_s + remaining;
  return result + u"#"_s + path + u"?"_s + mergedQuery(inner, kept);
}

QString maskedUrl(const QString& url) {
  // "clientData" carries the token inside its Base64 JSON.
  static const QRegularExpression token(uR"(([?&](?:token|clientData)=)[^&#]*)"_s);
  QString masked = url;
  masked.replace(token, u"\\1***"_s);
  return masked;
}

}  // namespace WebViewUtils
