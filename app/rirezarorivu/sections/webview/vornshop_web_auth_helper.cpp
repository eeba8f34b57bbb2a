/*
 * Signs the shop page in by two ways: buildAuthUrl puts user and token into the address before
 * loading, and syncAuthSession hands the tokens to a loaded page through a script. Both first sort
 * addresses with the loose isVornshopUrl, then require isOwnVornshopPage before a token is
 * fetched. The task centre is a path of the same shop page, so its address goes through
 * buildAuthUrl too.
 */
#include "vornshop_web_auth_helper.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "global.h"
#include "mobile_web_token_interceptor.h"
#include "pexa_router.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A JSON document holds an array or an object, so the text is wrapped in an array and the brackets
// are cut off: ["a"] becomes "a" with its quotes. The escaping keeps a value with quotes or
// backslashes one string argument of the script.
QString json(const QString& text) {
  return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Stays empty when no callback is set; callers take an empty token as "not signed in".
QCoro::Task<QString> refreshedToken() {
  const WebPageServices& services = WebPageServices::instance();
  QString token;
  if (services.refreshedToken) token = co_await services.refreshedToken();
  co_return token;
}

}  // namespace

// A plain substring test, true for any host and even for a query that mentions the name. It
// selects candidates and must not decide who receives a token.
bool VornshopWebAuthHelper::isVornshopUrl(const QString& url) { return url.contains(QString::fromUtf16(kShopMarker)); }

QCoro::Task<QString> VornshopWebAuthHelper::buildAuthUrl(QString url) {
  if (!isVornshopUrl(url)) co_return url;
  // The parameters belong in the fragment's query, so there has to be a fragment to carry them.
  if (!QUrl(url).hasFragment()) url += u"#/"_s;
  QString address = WebViewUtils::getCommonUrl(url);
  // Only the app's own shop page is signed in: an outside page named like it gets no token.
  const bool own = isOwnVornshopPage(address);
  QString token;
  if (own) token = co_await refreshedToken();
  const WebPageServices& services = WebPageServices::instance();
  const QString userid = own && services.userid ? services.userid() : QString();
  QList<std::pair<QString, QString>> parameters{{u"platform"_s, u"mobile"_s}};
  if (!userid.isEmpty()) parameters.append({u"userid"_s, userid});
  if (!token.isEmpty()) parameters.append({u"token"_s, token});
  co_return WebViewUtils::addQueryParameters(address, parameters);
}

// Example: on hash "#/" with preferred "#/task", token "T" and user "7" the page moves to
// "#/task?token=T&platform=mobile&userid=7". On "#/list?x=1" the path and x=1 are kept and the
// preferred path is ignored. Path and search stay the same in location.replace, so only the hash
// changes and the document is not loaded again.
QString VornshopWebAuthHelper::syncScript(const QString& accessToken, const QString& refreshToken,
                                          const QString& userid, const QString& preferredHash,
                                          const QString& shopOrigin) {
  // The page's own origin and path are checked again inside the page: the script runs in
  // whatever document the view shows by then.
  return u"(function(t,r,u,p,o){try{"_s
         u"if(location.origin.toLowerCase()!==o.toLowerCase()||location.pathname!=='/vornshop.html')return;"_s
         u"if(t)sessionStorage.setItem('_token_',t);"_s
         u"if(r)sessionStorage.setItem('_refresh_token_',r);"_s
         u"var h=location.hash||'#/';"_s
         u"if(h.indexOf('token=')<0&&t){"_s
         u"var q=h.indexOf('?');var path=q<0?h:h.substring(0,q);if(!path)path='#/';"_s
         u"if((path==='#'||path==='#/')&&p)path=p;"_s
         u"var s=new URLSearchParams(q<0?'':h.substring(q+1));"_s
         u"s.set('token',t);s.set('platform','mobile');if(u)s.set('userid',u);"_s
         u"location.replace(location.pathname+location.search+path+'?'+s.toString());}"_s
         u"}catch(e){console.error('[ohos] vornshop auth inject failed',e);}})("_s +
         json(accessToken) + u","_s + json(refreshToken) + u","_s + json(userid) + u","_s + json(preferredHash) +
         u","_s + json(shopOrigin) + u");"_s;
}

// The arguments are taken by value: they live in the coroutine, and the shared pointer keeps the
// controller alive across each wait.
QCoro::Task<> VornshopWebAuthHelper::syncAuthSession(std::shared_ptr<WebViewController> controller, QString url) {
  if (!controller) co_return;
  std::optional<QString> current;
  try {
    const QString reading = u"location.href"_s;
    // The view may have moved on since `url` was asked for, so the page's live address counts too.
    // If the script fails, `url` alone decides.
    current = co_await controller->evaluate(reading);
  } catch (const std::exception&) {
    current.reset();
  }
  const bool asked = isVornshopUrl(url) || url.contains(QString::fromUtf16(kMemberMarker));
  if (!asked && !(current && isVornshopUrl(*current))) co_return;
  // Tokens go into the client pages' own shop page only, whatever the address says.
  const QString shown = controller->pageAddress();
  if (!isOwnVornshopPage(shown)) {
    // Only the origin is logged, because the full address can carry a token.
    VnLogger::warning(u"[vornshop_web_auth_helper] [syncAuthSession] not the shop page: "_s +
                      WebPageHosts::originOf(QUrl(shown)));
    co_return;
  }
  const QString token = co_await refreshedToken();
  if (token.isEmpty()) co_return;
  const WebPageServices& services = WebPageServices::instance();
  const QString refresh = services.refreshToken ? services.refreshToken() : QString();
  const QString userid = services.userid ? services.userid() : QString();
  QString preferred;
  // The search for "?" starts at "#", so a query before the fragment is not mistaken for its end:
  // "vornshop.html?a=1#/task?x=2" gives "#/task". Without a fragment this stays empty and the
  // script keeps the page's own path.
  const qsizetype sharp = url.indexOf(u'#');
  if (sharp >= 0) {
    const qsizetype mark = url.indexOf(u'?', sharp);
    preferred = mark < 0 ? url.mid(sharp) : url.mid(sharp, mark - sharp);
  }
  // Checked again because the view can navigate while the token is being fetched.
  if (!isOwnVornshopPage(controller->pageAddress())) co_return;
  const QString script = syncScript(token, refresh, userid, preferred, WebPageHosts::clientWebOrigin());
  co_await controller->runJavascript(script);
}

void TaskCenterNavigation::open(QWidget* context) {
  QPointer<QWidget> where(context != nullptr ? context : Global::appContextOrNull());
  if (!where) return;
  // The lambda captures nothing and gets the pointer as a parameter: parameters are kept in the
  // coroutine, while captures would go with the temporary lambda. Nobody awaits the task, so
  // errors end in the log here.
  [](QPointer<QWidget> at) -> QCoro::Task<> {
    try {
      const QString route = QString::fromUtf16(kRoute);
      if (at) co_await PexaRouter::pushNamed(at.data(), route);
    } catch (const std::exception& error) {
      VnLogger::error(u"[vornshop_web_auth_helper] [TaskCenterNavigation.open] "_s + QString::fromUtf8(error.what()));
    }
  }(where);
}

bool TaskCenterNavigation::isTaskCenterUrl(const QString& url) {
  return url.contains(QString::fromUtf16(VornshopWebAuthHelper::kShopMarker)) && url.contains(u"#/task"_s);
}

QString TaskCenterNavigation::taskCenterUrl() { return WebPageHosts::clientWebOrigin() + u"/vornshop.html#/task"_s; }

QCoro::Task<QString> TaskCenterNavigation::buildAuthUrl() {
  // This address already has the fragment "#/task", so the parameters are added to that path and
  // no "#/" is appended.
  QString url = taskCenterUrl();
  QString built = co_await VornshopWebAuthHelper::buildAuthUrl(url);
  co_return built;
}
