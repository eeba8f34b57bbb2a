// The account centre's web pages as test pages of the web test kit (web_test_page_routes.cpp:
// the same recorders, reports and queued actions): "/appclient.html" (the benefits, with its
// "#/my-benefits/tool" view), "/subs/vncc-mobile-web/orders.html" (the order list, whose "Pay"
// posts {"event":"pay",...}) and "/vornshop.html" (the shop, signed in through session storage).
// Each page asks "/accountpages/check" whether its token (the address's "token" parameter, in the
// query or in the fragment's query, else the session's "_token_") is a signed-in account's and
// reports {"page","event":"auth","data":{"ok","status"}}; a page without a valid token shows
// "401 Unauthorized". The shop also reports "session" {"_token_","_refresh_token_"} as booleans
// on load and on every hash change. Tokens are never reported.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "account_standin_state.h"
#include "captcha_page_script.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

StandinAnswer webTestPage(const QString& page, const QString& body);

namespace {

const char kAuthScript[] = R"JS(
<div id="who">Checking your sign-in...</div><button id="pay">Pay</button>
<script>
(function () {
  var PAGE = document.documentElement.getAttribute('data-page');
  function beacon(event, data) {
    navigator.sendBeacon('/webtest/report', JSON.stringify({ page: PAGE, event: event, data: data, origin: location.origin }));
  }
  function tokenOf() {
    var search = new URLSearchParams(location.search);
    if (search.get('token')) return search.get('token');
    var hash = location.hash || '';
    var at = hash.indexOf('?');
    var inner = new URLSearchParams(at < 0 ? '' : hash.slice(at + 1));
    if (inner.get('token')) return inner.get('token');
    return sessionStorage.getItem('_token_') || '';
  }
  function session() {
    beacon('session', { _token_: !!sessionStorage.getItem('_token_'), _refresh_token_: !!sessionStorage.getItem('_refresh_token_') });
  }
  function check() {
    fetch('/accountpages/check', { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                   body: JSON.stringify({ token: tokenOf() }) })
      .then(function (r) {
        var ok = r.status === 200;
        document.getElementById('who').textContent = ok ? 'Signed in' : '401 Unauthorized';
        beacon('auth', { ok: ok, status: r.status });
      });
  }
  document.getElementById('pay').onclick = function () {
    if (window.WebChannel) window.WebChannel.postMessage(JSON.stringify({ event: 'pay', data: { product: 'vip', paysum: 100, orderid: 7 } }));
  };
  if (PAGE === 'vornshop') { session(); window.addEventListener('hashchange', session); }
  check();
  window.addEventListener('hashchange', check);
})();
</script>
)JS";

}  // namespace

void registerAccountWebPageRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts) {
  for (const auto& [path, page] : {std::pair{u"/appclient.html"_s, u"appclient"_s},
                                   std::pair{u"/subs/vncc-mobile-web/orders.html"_s, u"orders"_s},
                                   std::pair{u"/vornshop.html"_s, u"vornshop"_s}}) {
    const QString name = page;
    routes.add(u"GET"_s, path, [name](const StandinRouteCall&) -> std::optional<StandinAnswer> {
      QString body = QString::fromLatin1(kAuthScript);
      if (name == u"appclient"_s) body += QString::fromLatin1(kCaptchaPageScript);
      return webTestPage(name, body);
    });
  }
  routes.add(u"POST"_s, u"/accountpages/check"_s, [accounts](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QString token = QJsonDocument::fromJson(call.request.body).object().value(u"token"_s).toString();
    const StandinAccountUser* user = token.isEmpty() ? nullptr : accounts->userByAccessToken(token);
    if (user == nullptr) return jsonAnswer(401, QJsonObject{{u"error"_s, u"invalid_token"_s}});
    return jsonAnswer(200, QJsonObject{{u"ok"_s, true}});
  });
}

}  // namespace vn::backend
