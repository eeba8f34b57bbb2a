/*
 * Turns an address into the one the mobile web view loads, together with its request headers. The
 * interceptor first awaits a token, then tests the address for a shop page, a member page and a
 * token host, in that order; the first match returns, so the order decides how an address is
 * signed.
 */
#include "mobile_web_token_interceptor.h"

#include <QtCore/QUrl>

#include "token_utils.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The refresh is asked for only when the stored token fails the check, and its result is returned
// as it comes. With neither service set the token is empty.
QCoro::Task<QString> currentToken() {
  const WebPageServices& services = WebPageServices::instance();
  QString token;
  if (services.accessToken) token = co_await services.accessToken();
  if (!TokenUtils::isValidToken(token) && services.refreshedToken) token = co_await services.refreshedToken();
  co_return token;
}

}  // namespace

bool isOwnVornshopPage(const QString& url) {
  const QUrl parsed(url);
  // An absent port counts as 443 on both sides, so an address with no port equals one ending in
  // ":443".
  return WebPageHosts::isTokenHost(parsed) &&
         parsed.host().compare(QUrl(WebPageHosts::clientWebOrigin()).host(), Qt::CaseInsensitive) == 0 &&
         parsed.port(443) == QUrl(WebPageHosts::clientWebOrigin()).port(443) && parsed.path() == u"/vornshop.html"_s;
}

QCoro::Task<RequestContext> mobileWebTokenInterceptor(QString url, QHash<QString, QString> headers) {
  const QString token = co_await currentToken();
  const WebPageServices& services = WebPageServices::instance();
  const QString userid = services.userid ? services.userid() : QString();
  const auto signedHeaders = [&headers, &token] {
    QHash<QString, QString> copy = headers;
    if (!token.isEmpty()) copy.insert(u"token"_s, token);
    return copy;
  };
  // An address that already goes through the token sign-in must not be wrapped in it a second
  // time.
  const bool tokenLogin = url.contains(u"token-login"_s);
  if (url.contains(u"vornshop.html"_s) && !tokenLogin && isOwnVornshopPage(url)) {
    QString address = WebViewUtils::normalizeVornshopAuthUrl(WebViewUtils::getCommonUrl(url));
    // A token already in the fragment is kept rather than joined by a second one.
    if (!WebViewUtils::hasAuthTokenInHash(address) && !token.isEmpty()) {
      address = WebViewUtils::addQueryParameters(
          address, {{u"platform"_s, u"mobile"_s}, {u"userid"_s, userid}, {u"token"_s, token}});
    }
    co_return RequestContext{address, signedHeaders()};
  }
  if (url.contains(u"/client/member"_s) && !tokenLogin) {
    const QString member = WebViewUtils::addQueryParameters(WebViewUtils::getCommonUrl(url),
                                                            {{u"platform"_s, u"mobile"_s}, {u"userid"_s, userid}});
    // The parameters go on the member address before it is wrapped; the token is then added to the
    // sign-in address by hand, hence the explicit encoding.
    QString address = WebViewUtils::tokenLoginUrl(member);
    if (!token.isEmpty()) address += u"&token="_s + WebViewUtils::encodeUriComponent(token);
    co_return RequestContext{address, signedHeaders()};
  }
  const QString common = WebViewUtils::getCommonUrl(url);
  if (WebPageHosts::isTokenHost(url)) {
    co_return RequestContext{
        WebViewUtils::addQueryParameters(common,
                                         {{u"platform"_s, u"mobile"_s}, {u"userid"_s, userid}, {u"token"_s, token}}),
        signedHeaders()};
  }
  co_return RequestContext{WebViewUtils::addQueryParameters(common, {{u"platform"_s, u"mobile"_s}}), headers};
}
