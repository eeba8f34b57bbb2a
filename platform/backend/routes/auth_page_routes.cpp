// The account web site's sign-in page as a test page of ours ("/auth.html", on whichever
// listener is asked, so a second listener serves it from another origin). The page defines
// PX.Client.triggerEvent and reports each call, and window.__HISTORY_ACCOUNTS__ once the app set
// it and the actions queued by then are taken, to the call log ({"route":"auth_page","report":...}). It polls for actions queued with
//   authPage.post {"event", "data"?, "account"?, "autoLogin"?, "webLoginType"?, "host"?}
//     posts {"event","data"} over "WebChannel"; with "account" the data is a sign-in success
//     record carrying a token pair freshly issued to that stand-in account;
//   authPage.xhr {"password", "host"?}   sends an XMLHttpRequest whose body holds the password;
//   authPage.reloadAtInput {"host"?}   loads the page again, once, at the next key typed into the
//     account field of a page (of that host) (reported as "reloadedAtInput"), as the app may load
//     it again while a user types. The stand-in keeps it armed, not a page: the app may replace
//     the page that was open when it was asked for before anything is typed. A sign-in asked for
//     while the page waits for that answer waits too, and a page that goes sends none (on a
//     loaded machine the answer could come after the whole form was typed, and the old page then
//     signed in before it reloaded).
// Without "host" an action goes to the first page that asks.
// The form signs in for real: "Login" (or Enter in the password) sends the account and password
// to "/auth-page/login", which checks them against the stand-in's accounts and answers the
// sign-in success record that the page then posts as "loginSuccess"; a wrong pair is answered
// 401 and shown on the page. The account field has the focus when the page opens.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <memory>

#include "account_route_helpers.h"
#include "account_standin_state.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace auth_page_routes_detail {

struct PageActions {
  QList<QJsonObject> queue;
  // Hosts a reload at the next key is armed for ("" for any).
  QStringList reloadsArmed;
};

const char kPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Account sign-in</title>
<style>body{margin:0;font:16px sans-serif;background:#fff;color:#1d2129}
main{max-width:360px;margin:120px auto 0;padding:0 24px}h1{font-size:24px}
input{display:block;width:100%;box-sizing:border-box;height:40px;margin:12px 0;padding:0 12px}
button{width:100%;height:44px;border:0;border-radius:8px;background:#2468f2;color:#fff;font-size:16px}</style>
</head><body><main><h1>Sign in to Vornic</h1>
<input id="account" placeholder="Account" autofocus><input id="password" type="password" placeholder="Password">
<button id="login">Login</button><p id="status"></p></main>
<script>
(function () {
  function report(body) {
    fetch('/auth-page/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
  }
  window.PX = { Client: { triggerEvent: function (event, data) { report({ report: 'triggerEvent', event: event, data: data }); } } };
  var historySent = false;
  function post(event, data) {
    if (window.WebChannel) window.WebChannel.postMessage(JSON.stringify({ event: event, data: data }));
  }
  function act(action) {
    if (action.kind === 'post') post(action.event, action.data);
    if (action.kind === 'xhr') {
      var xhr = new XMLHttpRequest();
      xhr.open('POST', '/auth-page/form');
      xhr.setRequestHeader('Content-Type', 'application/json');
      xhr.send(JSON.stringify({ account: 'form-user', password: action.password }));
    }
  }
  // The answer to the reload question while it is out: a sign-in waits for it, and a page that
  // is going sends none, so the form signed in is always the one loaded again.
  var reloading = null;
  function login() {
    if (reloading) {
      reloading.then(function (going) { if (!going) send(); });
      return;
    }
    send();
  }
  function send() {
    var status = document.getElementById('status');
    status.textContent = '';
    fetch('/auth-page/login', { method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ account: document.getElementById('account').value,
                             password: document.getElementById('password').value }) })
      .then(function (r) { return r.json().then(function (body) { return { ok: r.ok, body: body }; }); })
      .then(function (answer) {
        if (answer.ok) post('loginSuccess', answer.body.data);
        else status.textContent = 'Wrong account or password';
      }).catch(function () { status.textContent = 'Sign-in failed'; });
  }
  document.getElementById('login').addEventListener('click', login);
  var reloadAsked = false;
  document.getElementById('account').addEventListener('input', function () {
    if (reloadAsked) return;
    reloadAsked = true;
    reloading = fetch('/auth-page/reload-at-input', { method: 'POST' }).then(function (r) { return r.json(); })
      .then(function (answer) {
        if (!answer.reload) {
          reloading = null;
          return false;
        }
        // A beacon still leaves while the page goes.
        navigator.sendBeacon('/auth-page/report', new Blob([JSON.stringify({ report: 'reloadedAtInput' })],
                                                           { type: 'application/json' }));
        location.reload();
        return true;
      }).catch(function () { reloading = null; return false; });
  });
  document.getElementById('password').addEventListener('keydown', function (e) { if (e.key === 'Enter') login(); });
  // The saved accounts are reported once the actions queued before are taken, so a test that
  // waits for the report acts on a page that has them.
  setInterval(function () {
    fetch('/auth-page/next').then(function (r) { return r.json(); }).then(function (actions) {
      actions.forEach(act);
      if (!historySent && window.__HISTORY_ACCOUNTS__ !== undefined) {
        historySent = true;
        report({ report: 'historyAccounts', accounts: window.__HISTORY_ACCOUNTS__ });
      }
    }).catch(function () {});
  }, 100);
  post('loginPageLoaded', {});
})();
</script></body></html>
)HTML";

StandinAnswer htmlAnswer() {
  StandinAnswer answer;
  answer.status = 200;
  answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
  answer.headers.append({u"Cache-Control"_s, u"no-store"_s});
  answer.body = kPage;
  return answer;
}

QJsonObject successData(AccountStandinState& state, const QJsonObject& request, const StandinRouteCall* call,
                        const QHash<QString, quint16>& ports) {
  QJsonObject data = request.value(u"data"_s).toObject();
  const QString name = request.value(u"account"_s).toString();
  if (name.isEmpty()) return data;
  const StandinAccountUser* user = state.userByName(name);
  if (!user) return data;
  Q_UNUSED(call);
  data.insert(u"auth"_s, state.issue(*user, ports, ports.value(u"token"_s)));
  data.insert(u"autoLogin"_s, request.value(u"autoLogin"_s).toBool(true));
  data.insert(u"loginInfo"_s, QJsonObject{{u"account"_s, name}});
  data.insert(u"webLoginType"_s, request.value(u"webLoginType"_s).toString(u"password"_s));
  return data;
}

}  // namespace auth_page_routes_detail

void registerAuthPageRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& state) {
  using namespace auth_page_routes_detail;
  auto actions = std::make_shared<PageActions>();
  routes.add(u"GET"_s, u"/auth.html"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    call.log.append({{u"route"_s, u"auth_page"_s}, {u"served"_s, call.host}});
    return htmlAnswer();
  });
  routes.add(u"GET"_s, u"/auth-page/next"_s, [actions](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    QJsonArray due;
    for (auto it = actions->queue.begin(); it != actions->queue.end();) {
      const QString host = it->value(u"host"_s).toString();
      if (host.isEmpty() || host == call.host) {
        due.append(*it);
        it = actions->queue.erase(it);
      } else {
        ++it;
      }
    }
    return jsonAnswer(200, due);
  });
  routes.add(u"POST"_s, u"/auth-page/reload-at-input"_s, [actions](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    for (qsizetype i = 0; i < actions->reloadsArmed.size(); ++i) {
      if (actions->reloadsArmed.at(i).isEmpty() || actions->reloadsArmed.at(i) == call.host) {
        actions->reloadsArmed.removeAt(i);
        return jsonAnswer(200, QJsonObject{{u"reload"_s, true}});
      }
    }
    return jsonAnswer(200, QJsonObject{{u"reload"_s, false}});
  });
  routes.add(u"POST"_s, u"/auth-page/report"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    QJsonObject entry = QJsonDocument::fromJson(call.request.body).object();
    entry.insert(u"route"_s, u"auth_page"_s);
    entry.insert(u"from"_s, call.host);
    call.log.append(entry);
    StandinAnswer answer;
    answer.status = 204;
    return answer;
  });
  routes.add(u"POST"_s, u"/auth-page/login"_s, [state](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QJsonObject form = QJsonDocument::fromJson(call.request.body).object();
    const QString name = form.value(u"account"_s).toString();
    const StandinAccountUser* user = state->userByName(name);
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash(form.value(u"password"_s).toString().toUtf8(), QCryptographicHash::Md5).toHex());
    const bool accepted = user != nullptr && !user->passwordMd5.isEmpty() && user->passwordMd5 == md5;
    call.log.append({{u"route"_s, u"auth_page"_s}, {u"login"_s, name}, {u"accepted"_s, accepted}});
    if (!accepted) return jsonAnswer(401, QJsonObject{{u"error"_s, u"wrong account or password"_s}});
    return jsonAnswer(200, QJsonObject{{u"data"_s, successData(*state, QJsonObject{{u"account"_s, name}}, &call, call.ports)}});
  });
  routes.add(u"POST"_s, u"/auth-page/form"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    call.log.append({{u"route"_s, u"auth_page"_s}, {u"form"_s, true}});
    return jsonAnswer(200, QJsonObject{{u"ok"_s, true}});
  });
  routes.addCommand(u"authPage.post"_s, [state, actions](const QJsonObject& request,
                                                          const QHash<QString, quint16>& ports) {
    QJsonObject action{{u"kind"_s, u"post"_s},
                       {u"event"_s, request.value(u"event"_s).toString()},
                       {u"data"_s, successData(*state, request, nullptr, ports)},
                       {u"host"_s, request.value(u"host"_s).toString()}};
    actions->queue.append(action);
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"authPage.reloadAtInput"_s, [actions](const QJsonObject& request, const QHash<QString, quint16>&) {
    actions->reloadsArmed.append(request.value(u"host"_s).toString());
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addCommand(u"authPage.xhr"_s, [actions](const QJsonObject& request, const QHash<QString, quint16>&) {
    actions->queue.append({{u"kind"_s, u"xhr"_s},
                           {u"password"_s, request.value(u"password"_s).toString()},
                           {u"host"_s, request.value(u"host"_s).toString()}});
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([actions] {
    actions->queue.clear();
    actions->reloadsArmed.clear();
  });
}

}  // namespace vn::backend
