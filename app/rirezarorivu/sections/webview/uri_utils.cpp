/*
 * Builds the help, ticket and captcha addresses from short links or the client pages' origin plus
 * query values. Authorisation, version, account name and log upload come from optional callbacks
 * of WebPageServices; each is tested before its call, and an unset one leaves its value empty or
 * out. The functions that may wait for such a callback are coroutines.
 */
#include "uri_utils.h"

#include <QtCore/QStringList>

#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

QUrl UriUtils::getUsingHelpUrl() { return QUrl(WebPageHosts::shortLink(u"using_help_link"_s), QUrl::TolerantMode); }

QCoro::Task<QString> UriUtils::getDozeHelpDeskUrl(bool isPersonalBuy) {
  const WebPageServices& services = WebPageServices::instance();
  const QString base =
      WebPageHosts::shortLink(isPersonalBuy ? u"helpdesk_personal_buy_link"_s : u"helpdesk_support_link"_s);
  std::optional<QString> auth;
  if (services.dozeFeedbackAuth) auth = co_await services.dozeFeedbackAuth();
  const QString version = services.appVersion ? services.appVersion() : QString();
  const QString name = services.accountName ? services.accountName() : QString();
  // Only the values are encoded, so "&" or "=" in an account name cannot split the query. A
  // missing value keeps its key, as in "name=".
  const QStringList parts{u"ticket_customField_197236="_s + WebViewUtils::encodeUriComponent(u"Ver."_s + version),
                          u"name="_s + WebViewUtils::encodeUriComponent(name),
                          u"_token="_s + WebViewUtils::encodeUriComponent(auth.value_or(QString()))};
  co_return base + u"?"_s + parts.join(u'&');
}

QCoro::Task<QString> UriUtils::getPexaCustomerSvcTicketUrl(bool withLog) {
  const QString base = WebPageHosts::shortLink(u"ticket_form_link"_s);
  std::optional<QString> logName;
  const WebPageServices& services = WebPageServices::instance();
  if (withLog && services.uploadLogs) {
    const QString position = QString::fromUtf16(kTicketTrackPosition);
    logName = co_await services.uploadLogs(position);
  }
  // A missing name and an empty one both fall through to the plain form; "a b.zip" gives
  // "?log_file=a%20b.zip".
  if (logName && !logName->isEmpty()) co_return base + u"?log_file="_s + WebViewUtils::encodeUriComponent(*logName);
  co_return base + u"?"_s;
}

QString WebViewUrl::aliyunCaptchaUrl(const QString& theme, const QString& scene) {
  // The query stands after "#", so it belongs to the fragment: the page's script reads it and the
  // server never receives it.
  return WebPageHosts::clientWebOrigin() + u"/appclient.html#/aliyunCaptcha?theme="_s + theme + u"&scene="_s + scene;
}
