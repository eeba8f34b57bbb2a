// The account centre's web pages as test pages of the web test kit (web_test_page_routes.cpp:
// the same recorders, reports and queued actions): "/appclient.html" (the benefits, with its
// "#/my-benefits/tool" view), "/subs/vncc-mobile-web/orders.html" (the order list, whose "Pay"
// posts {"event":"pay",...}) and "/vornshop.html" (the shop, signed in through session storage).
// Each page asks "/accountpages/check" whether its token (the address's "token" parameter, in the
// query or in the fragment's query, else the session's "_token_") is a signed-in account's and
// reports {"page","event":"auth","data":{"ok","status"}}; a page without a valid token shows
// "401 Unauthorized". "/login/token-login?url=" (the account site's token sign-in) sends the view on
// to the wrapped address when it is a page on the same host, else answers 400. "/client/experience" (the shop's client
// experience page) is a page of the same kind. The shop's task centre ("#/task") has buttons
// posting "getSignInReminder", "setSignInReminder" (on; "setSignInReminderOff" posts it off),
// "jumpLocalPage" and "closeWindow"; what the app sends back is reported by the recorders. The shop and the experience page also report "session" {"_token_","_refresh_token_"} as booleans
// on load and on every hash change. Tokens are never reported. The blacklist page lists the
// entries "/remote-blacklist/list" keeps (reporting "rows" {"count"}); the grant page's
// "saveRemoteAccessSuccess" first saves its hosts with "/remote-access/save".
// "/activity.html" (page "register-guide", for visitors who are not signed in) reports its
// "params" {"names","values","hash"} and has buttons posting "clickLoginTipsDialogBtn",
// "noPromptLoginTipsDialog" and "closeWindow".
// "/introduction.html" (page "guide", the first-install guide) reports its "params" {"names",
// "values","hash"} (the token only as present or not) and posts "success" as many milliseconds
// after loading as the control command guide.success {"afterMs": N} last said (none, or N < 0:
// never, so a demo start shows no guide unless asked); its buttons post "success" and
// "closeGuide".

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <memory>

#include "account_standin_state.h"
#include "captcha_page_script.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

// Declared by hand, as ad_routes.cpp also does. It must stay in vn::backend and outside the
// unnamed namespace below: in there it would name a separate function with internal linkage, and a
// parameter list unlike the definition's is found out only when linking.
StandinAnswer webTestPage(const QString& page, const QString& body);

namespace {

// tokenOf takes the first non-empty token: the address's query, then the part of the fragment
// after "?", then session storage. For "#/task?token=abc" indexOf finds the "?" at 6 and the slice
// from 7 gives "token=abc". check runs on load and again on a hash change, which does not reload
// the page. taskButtons removes the old box before it decides whether to draw, so buttons neither
// pile up nor stay behind when the view is left. "setSignInReminderOff" is just a button id: the
// event posted is "setSignInReminder" with enabled '0'.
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
  if (PAGE === 'vornshop' || PAGE === 'experience') { session(); window.addEventListener('hashchange', session); }
  // The task centre ("#/task"): buttons posting its own events.
  function taskButtons() {
    var box = document.getElementById('task');
    if (box) box.remove();
    if (PAGE !== 'vornshop' || (location.hash || '').indexOf('#/task') !== 0) return;
    box = document.createElement('div');
    box.id = 'task';
    [['getSignInReminder', {}], ['setSignInReminder', { enabled: '1' }], ['setSignInReminderOff', { enabled: '0' }],
     ['jumpLocalPage', { page: 'vip', parameter: {} }], ['closeWindow', {}]].forEach(function (b) {
      var button = document.createElement('button');
      button.id = b[0]; button.textContent = b[0];
      button.onclick = function () {
        var name = b[0] === 'setSignInReminderOff' ? 'setSignInReminder' : b[0];
        window.WebChannel.postMessage(JSON.stringify({ event: name, data: b[1] }));
      };
      box.appendChild(button);
    });
    document.body.appendChild(box);
  }
  taskButtons();
  window.addEventListener('hashchange', taskButtons);
  check();
  window.addEventListener('hashchange', check);
})();
</script>
)JS";

// check first runs report, which beacons the parameters and returns the token, then keeps it in
// TOKEN before asking the back end, because draw's list and save requests read it. pairs lists the
// query before the fragment's query and value takes the first match, so the query wins on a
// duplicate name. Names are reported in full, but "values" holds just those in SAFE; a new
// parameter stays out until it is added there. clientData is Base64 JSON, percent-encoded or not,
// and counts as absent when it cannot be parsed. The save button posts its event whether the save
// succeeds or fails.
const char kKitScript[] = R"JS(
<div id="who">Checking your sign-in...</div><ul id="rows"></ul><div id="buttons"></div>
<script>
(function () {
  var PAGE = document.documentElement.getAttribute('data-page');
  function beacon(event, data) {
    navigator.sendBeacon('/webtest/report', JSON.stringify({ page: PAGE, event: event, data: data, origin: location.origin }));
  }
  function pairs() {
    var list = [];
    function add(text) { if (!text) return; text.split('&').forEach(function (p) {
      var at = p.indexOf('='); list.push([decodeURIComponent(at < 0 ? p : p.slice(0, at)), at < 0 ? '' : decodeURIComponent(p.slice(at + 1))]); }); }
    add(location.search.slice(1));
    var hash = location.hash || '', q = hash.indexOf('?');
    if (q >= 0) add(hash.slice(q + 1));
    return list;
  }
  function value(list, name) { for (var i = 0; i < list.length; ++i) if (list[i][0] === name) return list[i][1]; return null; }
  function clientData(list) {
    var raw = value(list, 'clientData');
    if (!raw) return null;
    try { var text = atob(raw); try { text = decodeURIComponent(text); } catch (e) {} return JSON.parse(text); } catch (e) { return null; }
  }
  function tokenOf(list, data) {
    return value(list, 'token') || (data && data.userInfo && data.userInfo.token) || '';
  }
  var SAFE = ['theme', 'lang', 'userid', 'type', 'alarmMesRemiStatus', 'target', 'showMarketAdv', 'tab', 'platform', 'isEnt', 'isAdapt', 'clientid'];
  var ROWS = { messages: ['Your host office-pc went online', 'Remote control blacklist updated'],
               record: ['office-pc controlled by 10.0.0.7 for 12 min', 'home-pc controlled by 10.0.0.9 for 3 min'],
               blacklist: ['controller 100234', 'device 830021'], remote: ['office-pc', 'home-pc'] };
  var BUTTONS = {
    toolkit: [['pageLoaded', {}], ['openFeature', { isOpen: true }],
              ['openDialogWebPage', { url: location.origin + '/app.html#/storage/guide', pageSize: { width: 400, height: 456 } }],
              ['sureSwitchBindStorage', { productid: 1, clientid: 'c1', key: 'k1' }]],
    guide: [['openCloudStorage', {}], ['sureSwitchBindStorage', { productid: 1, clientid: 'c1', key: 'k1' }], ['closeWebPageDialog', {}]],
    messages: [['newsUnreadCountChanged', {}], ['inClientJump', null]],
    remote: [['saveRemoteAccessSuccess', {}], ['returnToRemoteList', {}]]
  };
  function kind() {
    if (PAGE === 'toolkit' && (location.hash || '').indexOf('#/storage/guide') === 0) return 'guide';
    return PAGE;
  }
  function draw(ok) {
    var rows = document.getElementById('rows'), buttons = document.getElementById('buttons');
    rows.innerHTML = ''; buttons.innerHTML = '';
    if (!ok) return;
    function row(text) { var li = document.createElement('li'); li.textContent = text; rows.appendChild(li); }
    if (kind() === 'blacklist') {
      // The list the back end keeps of the account's blacklist.
      fetch('/remote-blacklist/list', { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                        body: JSON.stringify({ token: TOKEN }) })
        .then(function (r) { return r.json(); })
        .then(function (answer) {
          (answer.items || []).forEach(function (item) {
            row(item.kind === 'client' ? 'device ' + item.client_id
                : item.kind === 'user' ? 'controller ' + item.user_id
                : 'controller ' + item.user_id + ' on device ' + item.client_id);
          });
          beacon('rows', { count: (answer.items || []).length });
        });
    } else {
      (ROWS[kind()] || []).forEach(row);
    }
    (BUTTONS[kind()] || []).forEach(function (b) {
      var button = document.createElement('button');
      button.id = b[0]; button.textContent = b[0];
      button.onclick = function () {
        var message = { event: b[0], data: b[1] || {} };
        if (b[0] === 'inClientJump') message.url = 'vncc://blacklist?tab=device';
        var send = function () { window.WebChannel.postMessage(JSON.stringify(message)); };
        if (b[0] !== 'saveRemoteAccessSuccess') return send();
        // The save reaches the back end before the app hears of it.
        fetch('/remote-access/save', { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                       body: JSON.stringify({ token: TOKEN, hosts: ROWS.remote }) })
          .then(function () { send(); }, function () { send(); });
      };
      buttons.appendChild(button);
    });
  }
  function report() {
    var list = pairs(), data = clientData(list), shown = {};
    SAFE.forEach(function (n) { var v = value(list, n); if (v !== null) shown[n] = v; });
    var cd = null;
    if (data) {
      cd = { order: Object.keys(data), theme: data.theme, lang: data.lang,
             remoteOrder: data.remoteInfo ? Object.keys(data.remoteInfo) : null, remoteInfo: data.remoteInfo || null,
             userOrder: data.userInfo ? Object.keys(data.userInfo) : null,
             signed: !!(data.userInfo && data.userInfo.token) };
    }
    beacon('params', { names: list.map(function (p) { return p[0]; }), values: shown, decoded: cd, kind: kind(),
                       path: location.pathname, hash: (location.hash || '').split('?')[0] });
    return tokenOf(list, data);
  }
  var TOKEN = '';
  function check() {
    var token = report();
    TOKEN = token;
    fetch('/accountpages/check', { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                   body: JSON.stringify({ token: token }) })
      .then(function (r) {
        var ok = r.status === 200;
        document.getElementById('who').textContent = ok ? 'Signed in' : '401 Unauthorized';
        draw(ok);
        beacon('auth', { ok: ok, status: r.status });
      });
  }
  check();
  window.addEventListener('hashchange', check);
})();
</script>
)JS";

// Reads its parameters from the fragment's query alone; location.search plays no part. For
// "#/login?theme=dark" it reports names ["theme"], values {"theme":"dark"} and hash "#/login", and
// turns the page dark. With a repeated name, names lists it twice while values keeps the last one.
// The script makes no sign-in check, so the buttons are there at once.
const char kRegisterGuideBody[] = R"HTML(
<p id="invite">Register or sign in to manage the devices that controlled this PC.</p><div id="buttons"></div>
<script>
(function () {
  var hash = location.hash || '', at = hash.indexOf('?');
  var query = new URLSearchParams(at < 0 ? '' : hash.slice(at + 1)), names = [], values = {};
  query.forEach(function (v, k) { names.push(k); values[k] = v; });
  navigator.sendBeacon('/webtest/report', JSON.stringify({ page: 'register-guide', event: 'params',
    data: { names: names, values: values, hash: at < 0 ? hash : hash.slice(0, at) }, origin: location.origin }));
  if (values.theme === 'dark') { document.body.style.background = '#2a2a2b'; document.body.style.color = '#fff'; }
  ['clickLoginTipsDialogBtn', 'noPromptLoginTipsDialog', 'closeWindow'].forEach(function (name) {
    var button = document.createElement('button');
    button.id = name; button.textContent = name;
    button.onclick = function () { window.WebChannel.postMessage(JSON.stringify({ event: name, data: {} })); };
    document.getElementById('buttons').appendChild(button);
  });
})();
</script>
)HTML";

// AFTER_MS is a marker in the text, not a script variable: the "/introduction.html" route must put
// a number in its place before serving, or the script ends in a ReferenceError at that test.
// values.token is set after the loop, so it is reported as true or false even when the address has
// no token, while names lists "token" only if it was there. The buttons and the timer share post,
// so the app gets the same "success" message from both.
const char kInstallGuideBody[] = R"HTML(
<p id="welcome">Welcome! Here is how to control your first device.</p><div id="buttons"></div>
<script>
(function () {
  var hash = location.hash || '', at = hash.indexOf('?');
  var query = new URLSearchParams(at < 0 ? '' : hash.slice(at + 1)), names = [], values = {};
  query.forEach(function (v, k) { names.push(k); if (k !== 'token') values[k] = v; });
  values.token = !!query.get('token');
  navigator.sendBeacon('/webtest/report', JSON.stringify({ page: 'guide', event: 'params',
    data: { names: names, values: values, hash: at < 0 ? hash : hash.slice(0, at) }, origin: location.origin }));
  if (values.theme === 'dark') { document.body.style.background = '#2a2a2b'; document.body.style.color = '#fff'; }
  function post(name) { window.WebChannel.postMessage(JSON.stringify({ event: name, data: {} })); }
  ['success', 'closeGuide'].forEach(function (name) {
    var button = document.createElement('button');
    button.id = name; button.textContent = name;
    button.onclick = function () { post(name); };
    document.getElementById('buttons').appendChild(button);
  });
  if (AFTER_MS >= 0) setTimeout(function () { post('success'); }, AFTER_MS);
})();
</script>
)HTML";

}  // namespace

// The handlers are kept for later requests, so they capture copies and shared pointers, never
// references to this function's locals or parameters. accounts is used by the token check alone;
// the page routes do not look at the token themselves and leave the scripts to ask that route.
void registerAccountWebPageRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts) {
  // kAuthScript branches on these page names: it compares PAGE with 'vornshop' and 'experience'.
  // Renaming one here without the script silently drops its session reports, and for the shop the
  // task buttons too.
  for (const auto& [path, page] : {std::pair{u"/appclient.html"_s, u"appclient"_s},
                                   std::pair{u"/subs/vncc-mobile-web/orders.html"_s, u"orders"_s},
                                   std::pair{u"/vornshop.html"_s, u"vornshop"_s},
                                   std::pair{u"/client/experience"_s, u"experience"_s}}) {
    // A plain variable for the lambda to capture: capturing a structured binding is ill-formed
    // before C++20. The copy also outlives the loop's temporary list, which page refers into.
    const QString name = page;
    routes.add(u"GET"_s, path, [name](const StandinRouteCall&) -> std::optional<StandinAnswer> {
      // The scripts are plain ASCII, which Latin-1 decodes unchanged. A character beyond that,
      // typed into them in a UTF-8 source, would be served as two or more wrong ones.
      QString body = QString::fromLatin1(kAuthScript);
      // Appended after kAuthScript, so that script's elements and handlers exist before this part
      // is parsed. The other three pages go without it.
      if (name == u"appclient"_s) body += QString::fromLatin1(kCaptchaPageScript);
      return webTestPage(name, body);
    });
  }
  // These names are keys into kKitScript's ROWS and BUTTONS. A page missing from a table gets an
  // empty list through "|| []": "toolkit" shows buttons without rows, "record" rows without
  // buttons. "guide" is not in this list; kind() derives it from "toolkit" when the fragment
  // starts with "#/storage/guide".
  for (const auto& [path, page] : {std::pair{u"/app.html"_s, u"toolkit"_s},
                                   std::pair{u"/subs/vncc-mobile-web/messages.html"_s, u"messages"_s},
                                   std::pair{u"/subs/vncc-mobile-web/record.html"_s, u"record"_s},
                                   std::pair{u"/subs/vncc-mobile-web/blacklist.html"_s, u"blacklist"_s},
                                   std::pair{u"/remote.html"_s, u"remote"_s}}) {
    const QString name = page;
    routes.add(u"GET"_s, path, [name](const StandinRouteCall&) -> std::optional<StandinAnswer> {
      return webTestPage(name, QString::fromLatin1(kKitScript));
    });
  }
  // The page name is also written out inside kRegisterGuideBody, in its report, so the two have to
  // change together.
  routes.add(u"GET"_s, u"/activity.html"_s, [](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    return webTestPage(u"register-guide"_s, QString::fromLatin1(kRegisterGuideBody));
  });
  // One value shared by the page, the command and the reset hook through the pointer; a qint64
  // captured by value would give each lambda its own copy, and the command would change nothing
  // the page sees. A negative number means no automatic "success".
  auto guideAfterMs = std::make_shared<qint64>(-1);
  routes.add(u"GET"_s, u"/introduction.html"_s, [guideAfterMs](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    // The number is written into the text at each request, so a command affects the next load and
    // not a page already open. replace swaps both occurrences: 1500 gives "if (1500 >= 0)" with a
    // timer of 1500, and -1 gives a test that fails, so no timer starts.
    return webTestPage(u"guide"_s, QString::fromLatin1(kInstallGuideBody)
                                       .replace(u"AFTER_MS"_s, QString::number(*guideAfterMs)));
  });
  routes.addCommand(u"guide.success"_s, [guideAfterMs](const QJsonObject& request, const QHash<QString, quint16>&) {
    // A missing "afterMs" reads as undefined and a quoted "1500" as a string; neither is a double,
    // so both store -1 and switch the timer off. A fraction is cut toward zero: 1500.9 is kept as
    // 1500.
    const QJsonValue after = request.value(u"afterMs"_s);
    *guideAfterMs = after.isDouble() ? static_cast<qint64>(after.toDouble()) : -1;
    // Answers with the value now in force, so a caller whose "afterMs" was not a number sees -1
    // although "ok" is true.
    return QJsonObject{{u"ok"_s, true}, {u"afterMs"_s, *guideAfterMs}};
  });
  // Brings back the starting value, so a delay set before a reset does not carry over to what
  // follows it.
  routes.addResetHook([guideAfterMs] { *guideAfterMs = -1; });
  routes.add(u"GET"_s, u"/login/token-login"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QString target = QUrlQuery(call.request.query).queryItemValue(u"url"_s, QUrl::FullyDecoded);
    // An empty target makes an invalid QUrl and is refused below, as are relative addresses, which
    // have no scheme. authority() includes the port and a user part if there is one, so it must
    // match the Host header in full, letter case aside: asked on "host:8443", a target on plain
    // "host" gets 400, and so does one on "user@host:8443".
    const QUrl url(target);
    // The sign-in sends nobody to a page of another site.
    if (!url.isValid() || url.scheme() != u"https"_s || url.authority().compare(call.request.header(u"host"_s), Qt::CaseInsensitive) != 0) {
      return jsonAnswer(400, QJsonObject{{u"error"_s, u"foreign_url"_s}});
    }
    StandinAnswer answer;
    answer.status = 302;
    // The whole target goes out, query and fragment included, so a view such as "#/task" is still
    // there when the browser follows the redirect.
    answer.headers.append({u"Location"_s, target});
    return answer;
  });
  // Passes the request on to another page of the same host: the Location has no scheme or host, so
  // the browser resolves it against the address it asked.
  routes.add(u"GET"_s, u"/aIrGZr"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    StandinAnswer answer;
    answer.status = 302;
    // The "?" is added only when there is a query: "a=1" gives "/webtest/activity.html?a=1", an
    // empty one the bare path. A browser keeps the fragment it came with, since this Location
    // names none.
    answer.headers.append({u"Location"_s, u"/webtest/activity.html"_s + (call.request.query.isEmpty()
                                                                            ? QString()
                                                                            : u"?"_s + call.request.query)});
    return answer;
  });
  // Called by check() in both page scripts, which read the status and ignore the body. The status
  // is therefore the contract: anything but 200 is shown as "401 Unauthorized", while the real
  // number goes into the "auth" report.
  routes.add(u"POST"_s, u"/accountpages/check"_s, [accounts](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    // A body that is not JSON, is not an object or has no string "token" falls through these calls
    // to an empty string, so it needs no error branch of its own.
    const QString token = QJsonDocument::fromJson(call.request.body).object().value(u"token"_s).toString();
    // An empty token is turned away before the lookup, so a visitor without one gets 401 whatever
    // the accounts hold. The user found is just tested for null; nothing of it is sent back.
    const StandinAccountUser* user = token.isEmpty() ? nullptr : accounts->userByAccessToken(token);
    if (user == nullptr) return jsonAnswer(401, QJsonObject{{u"error"_s, u"invalid_token"_s}});
    return jsonAnswer(200, QJsonObject{{u"ok"_s, true}});
  });
}

}  // namespace vn::backend
