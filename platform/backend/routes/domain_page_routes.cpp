// The web console's domain-access configuration page as a test page of ours ("/domain.html", its
// parameters in the fragment "#/?token=…&remoteid=…&lang=…&theme=…"). On load it asks
// "/domainpage/check" whether the token is a signed-in account's (401 otherwise, and the form is
// not shown) and reports {"route":"domain_page","report":"loaded","params":[names],"remoteid",
// "token_ok"} to the call log; the token itself is never reported. The form has the fields
// "isopen", "isbuy" and "domain", a Save button posting {"event":"kui-close","data":{…}} over
// "WebChannel", a Cancel posting {"event":"kui-close","data":{"is_cancel":true}}, and a link to
// "/domain-other.html" on another listener's port, a page that posts a result of its own as soon
// as it opens (reported as "other_posted"). It polls for actions queued with
//   domainPage.act {"action": "fill", "fields": {"isopen", "isbuy", "domain"}}
//   domainPage.act {"action": "save" | "cancel" | "other"}
// "/share/delete" answers {"code":0}; its log line keeps the query with "auth" as a digest.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "account_standin_state.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace domain_page_routes_detail {

const char kPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Domain Access</title>
<style>body{margin:0;font:14px sans-serif;background:#f5f7fb;color:#1d2129}main{padding:16px 20px}
.card{background:#fff;border-radius:10px;padding:12px 16px;margin:0 0 12px;box-shadow:0 1px 3px rgba(0,0,0,.08)}
label{display:block;margin:6px 0}input{margin-left:8px;padding:4px 6px;border:1px solid #c9cdd4;border-radius:4px}
button{margin-right:8px;padding:6px 16px;border:0;border-radius:6px;background:#3773F5;color:#fff}
button.plain{background:#e5e6eb;color:#1d2129}#who{color:#4e5969}#denied{color:#d03050;display:none}
body.dark{background:#1f1f22;color:#e5e6eb}body.dark .card{background:#2a2a2e}</style>
</head><body><main>
<div class="card" id="who">Checking your sign-in...</div>
<div class="card" id="denied">401 Unauthorized: sign in again.</div>
<div class="card" id="form" style="display:none">
<label>Domain access on <input id="isopen" value="" size="2" placeholder="1"></label>
<label>Domain bought <input id="isbuy" value="" size="2" placeholder="0"></label>
<label>Share address <input id="domain" value="" size="28" placeholder="name.example.test"></label>
<p><button id="save">Save</button><button id="cancel" class="plain">Cancel</button></p>
<p><a id="other" href="__OTHER__">Partner offers</a></p>
</div></main>
<script>
(function () {
  function report(body) {
    fetch('/domainpage/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
  }
  function post(message) {
    if (window.WebChannel) window.WebChannel.postMessage(JSON.stringify(message));
  }
  var hash = window.location.hash || '';
  var query = hash.indexOf('?') >= 0 ? hash.slice(hash.indexOf('?') + 1) : '';
  var params = {}, names = [];
  query.split('&').forEach(function (pair) {
    if (!pair) return;
    var at = pair.indexOf('=');
    var name = decodeURIComponent(at < 0 ? pair : pair.slice(0, at));
    names.push(name);
    params[name] = at < 0 ? '' : decodeURIComponent(pair.slice(at + 1).replace(/\+/g, ' '));
  });
  if (params.theme === 'dark') document.body.className = 'dark';
  function value(id) { return document.getElementById(id).value; }
  function save() { post({ event: 'kui-close', data: { isopen: value('isopen'), isbuy: value('isbuy'), domain: value('domain') } }); }
  function cancel() { post({ event: 'kui-close', data: { is_cancel: true } }); }
  document.getElementById('save').onclick = save;
  document.getElementById('cancel').onclick = cancel;
  fetch('/domainpage/check', { method: 'POST', headers: { 'Content-Type': 'application/json' },
                               body: JSON.stringify({ token: params.token || '' }) })
    .then(function (r) { return r.json().then(function (body) { return { status: r.status, body: body }; }); })
    .then(function (answer) {
      var ok = answer.status === 200;
      document.getElementById('who').textContent = ok ? 'Signed in as ' + answer.body.name + ', device ' + params.remoteid : 'Not signed in';
      document.getElementById('denied').style.display = ok ? 'none' : 'block';
      document.getElementById('form').style.display = ok ? 'block' : 'none';
      report({ report: 'loaded', params: names, remoteid: params.remoteid || '', lang: params.lang || '',
               theme: params.theme || '', token_ok: ok });
    });
  setInterval(function () {
    fetch('/domainpage/next').then(function (r) { return r.json(); }).then(function (actions) {
      actions.forEach(function (a) {
        if (a.action === 'fill') Object.keys(a.fields || {}).forEach(function (k) { document.getElementById(k).value = a.fields[k]; });
        if (a.action === 'save') save();
        if (a.action === 'cancel') cancel();
        if (a.action === 'other') window.location.href = document.getElementById('other').href;
      });
    }).catch(function () {});
  }, 100);
})();
</script></body></html>
)HTML";

const char kOtherPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Partner offers</title></head>
<body style="font:14px sans-serif;margin:20px"><h3>Partner offers</h3><p>A page of another origin.</p>
<script>
if (window.WebChannel) {
  window.WebChannel.postMessage(JSON.stringify({ event: 'kui-close',
      data: { isopen: '1', isbuy: '1', domain: 'partner.example.test' } }));
}
fetch('/domainpage/report', { method: 'POST', headers: { 'Content-Type': 'application/json' },
                              body: JSON.stringify({ report: 'other_posted' }) });
</script></body></html>
)HTML";

StandinAnswer htmlAnswer(const QByteArray& body) {
  StandinAnswer answer;
  answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
  answer.headers.append({u"Cache-Control"_s, u"no-store"_s});
  answer.body = body;
  return answer;
}

struct PageActions {
  QJsonArray queue;
};

}  // namespace domain_page_routes_detail

void registerDomainPageRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts) {
  using namespace domain_page_routes_detail;
  auto actions = std::make_shared<PageActions>();
  routes.add(u"GET"_s, u"/domain.html"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    call.log.append({{u"route"_s, u"domain_page"_s}, {u"served"_s, call.host}});
    // The partner link: the same server on another listener, so another origin.
    QString other;
    for (auto it = call.ports.constBegin(); it != call.ports.constEnd(); ++it) {
      if (it.key() != call.host && it.value() != call.ports.value(call.host)) {
        other = u"https://localhost:"_s + QString::number(it.value()) + u"/domain-other.html"_s;
        break;
      }
    }
    return htmlAnswer(QByteArray(kPage).replace("__OTHER__", other.toUtf8()));
  });
  routes.add(u"GET"_s, u"/domain-other.html"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    call.log.append({{u"route"_s, u"domain_page"_s}, {u"served_other"_s, call.host}});
    return htmlAnswer(kOtherPage);
  });
  routes.add(u"POST"_s, u"/domainpage/check"_s, [accounts](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QString token = QJsonDocument::fromJson(call.request.body).object().value(u"token"_s).toString();
    const StandinAccountUser* user = token.isEmpty() ? nullptr : accounts->userByAccessToken(token);
    call.log.append({{u"route"_s, u"domain_page"_s}, {u"check"_s, user != nullptr ? u"ok"_s : u"refused"_s}});
    if (user == nullptr) return jsonAnswer(401, QJsonObject{{u"error"_s, u"lt/invalid_access_token"_s}});
    return jsonAnswer(200, QJsonObject{{u"name"_s, user->name}});
  });
  routes.add(u"POST"_s, u"/domainpage/report"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    QJsonObject entry = QJsonDocument::fromJson(call.request.body).object();
    entry.insert(u"route"_s, u"domain_page"_s);
    entry.insert(u"from"_s, call.host);
    call.log.append(entry);
    StandinAnswer answer;
    answer.status = 204;
    return answer;
  });
  routes.add(u"GET"_s, u"/domainpage/next"_s, [actions](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    const QJsonArray due = actions->queue;
    actions->queue = QJsonArray();
    return jsonAnswer(200, due);
  });
  // The request's own log line holds its query, "auth" as a digest.
  routes.add(u"GET"_s, u"/share/delete"_s, [](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    return jsonAnswer(200, QJsonObject{{u"code"_s, 0}, {u"message"_s, u"success"_s}});
  });
  routes.addCommand(u"domainPage.act"_s, [actions](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString action = request.value(u"action"_s).toString();
    if (action != u"fill"_s && action != u"save"_s && action != u"cancel"_s && action != u"other"_s) {
      return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"action must be fill, save, cancel or other"_s}};
    }
    actions->queue.append(QJsonObject{{u"action"_s, action}, {u"fields"_s, request.value(u"fields"_s)}});
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([actions] { actions->queue = QJsonArray(); });
}

}  // namespace vn::backend
