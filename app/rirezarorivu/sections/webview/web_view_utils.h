#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "webview_option.h"

class QWidget;
class WebViewController;

namespace WebViewUtils {

// The page's address ("location.href"); none (and a log line) when the script fails.
QCoro::Task<std::optional<QString>> getCurrentHref(std::shared_ptr<WebViewController> controller);
// The "token" query value of the address, also inside the fragment's query.
std::optional<QString> urlQueryValue(const QString& url, const QString& key = QStringLiteral("token"));
// "dark" for a dark theme, else "light" ("white" for the messenger-subscription style). No
// context: the engine's root page.
QString getThemeValue(const QWidget* context);
QString getThemeValue(const QWidget* context, bool wechatSubscribe);
// The address with "theme" (`theme`, else the context's) and "lang" added.
QString getCommonUrl(const QString& url, const QWidget* context = nullptr, const QString& theme = {},
                     bool wechatSubscribe = false);
QCoro::Task<QString> getCommonUrlAsync(QString url, const QWidget* context = nullptr, QString theme = {},
                                       bool wechatSubscribe = false);
// A page's "navHidden": the native header shows unless it is "1".
bool showNativeHeaderFromNavHidden(const QString& navHidden);
// This client's id ("" when none) and its client data ("" when that fails).
QCoro::Task<QString> getClientId();
QCoro::Task<QString> getClientData(QString clientId);
// The common address followed by "&clientData=" and this client's data; headers unchanged.
QCoro::Task<RequestContext> getLoginInterceptor(QString url, QHash<QString, QString> headers);
// The account web site's "/login/token-login?url=" with the address URI-component-encoded.
QString tokenLoginUrl(const QString& url);
// The query inside the fragment has a "token".
bool hasAuthTokenInHash(const QString& url);
// A shop address's non-empty "token" and "refresh_token" moved from its query into the query of
// its fragment; other addresses unchanged.
QString normalizeVornshopAuthUrl(const QString& url);
// JavaScript's encodeURIComponent.
QString encodeUriComponent(const QString& text);
// Runs PX.Client.triggerEvent("<event>", <json>) in the page, only while the page is one the
// bridge listens to; returns at once.
void sendJsEvent(const std::shared_ptr<WebViewController>& controller, const QString& event, const QString& json);

// The address with `parameters` put over its query: inside the fragment when it has one (the
// query before the "#" is then dropped), else in the address's own query. Keys already there keep
// their place and take the new value; new keys follow in the given order. Form encoding.
QString addQueryParameters(const QString& url, const QList<std::pair<QString, QString>>& parameters);
// The address to load for `url`; the same address (no host is swapped here).
QCoro::Task<QString> replaceDomainAsync(QString url);
// The address as a log line may show it: the value of every "token" and "clientData" parameter,
// in the query and in the fragment's query, replaced by "***".
QString maskedUrl(const QString& url);

}  // namespace WebViewUtils
