// Test pages for the app's web views ("/webtest/<name>.html", on whichever listener is asked, so
// a second listener serves them from another origin). A page titles itself with its name, defines
// the recorders PX.Client.triggerEvent(event, data) and triggerClientEvent(event, data), and
// reports to the call log ({"route":"webtest","page","event","data","origin"}):
//   "location" (data: the address) when it opens and on every hash change, "title" when it opens,
//   every recorder call under its event name.
// It polls for actions queued with the control command
//   webtest.action {"action": {...}, "page"?, "host"?}
// where the action is one of
//   {"kind":"post","text":"..."}      window.WebChannel.postMessage(text)
//   {"kind":"post","object":{...}}    posts the value itself (an object, a number, ...)
//   {"kind":"postHandlers","text":".."} through window.messageHandlers.WebChannel
//   {"kind":"navigate","url":"..."}   location.href = url
//   {"kind":"open","url":"...","target":"..."}   window.open(url, target)
//   {"kind":"xhr","method":"GET","url":"..."}    an XMLHttpRequest
//   {"kind":"title","title":"..."}    document.title
//   {"kind":"iframe","url":"..."}     adds an iframe (of another origin, say)
//   {"kind":"eval","script":"..."}    runs the script in the page
// Without "page" or "host" an action goes to the first page that asks. Each run action is
// reported as "ran" with the action. "/webtest/slow?ms=N" answers a page after N ms;
// "/webtest/json?status=N&message=M" answers {"message": M} with status N.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <memory>

#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace web_test_page_routes_detail {

struct Actions {
  QList<QJsonObject> queue;
};

const char kScript[] = R"JS(
(function () {
  var PAGE = document.documentElement.getAttribute('data-page');
  var blank = document.getElementById('blank');
  if (blank) blank.setAttribute('href', location.origin + '/webtest/blank.html');
  function report(event, data) {
    var body = JSON.stringify({ page: PAGE, event: event, data: data === undefined ? null : data, origin: location.origin });
    try { navigator.sendBeacon('/webtest/report', new Blob([body], { type: 'application/json' })); }
    catch (e) { fetch('/webtest/report', { method: 'POST', body: body }); }
  }
  window.PX = { Client: { triggerEvent: function (event, data) { report(event, data); } } };
  window.triggerClientEvent = function (event, data) { report(event, data); };
  report('location', location.href);
  report('title', document.title);
  window.addEventListener('hashchange', function () { report('location', location.href); });
  function act(a) {
    report('ran', a);
    if (a.kind === 'post') window.WebChannel.postMessage(a.object !== undefined ? a.object : a.text);
    else if (a.kind === 'postHandlers') window.messageHandlers.WebChannel.postMessage(a.text);
    else if (a.kind === 'navigate') location.href = a.url;
    else if (a.kind === 'open') window.open(a.url, a.target);
    else if (a.kind === 'xhr') { var x = new XMLHttpRequest(); x.open(a.method || 'GET', a.url); x.send(a.body || null); }
    else if (a.kind === 'title') document.title = a.title;
    else if (a.kind === 'iframe') { var f = document.createElement('iframe'); f.src = a.url; document.body.appendChild(f); }
    else if (a.kind === 'eval') (0, eval)(a.script);
  }
  setInterval(function () {
    fetch('/webtest/next?page=' + encodeURIComponent(PAGE)).then(function (r) { return r.json(); })
      .then(function (list) { list.forEach(act); }).catch(function () {});
  }, 100);
})();
)JS";

StandinAnswer html(const QString& page, const QString& body) {
  StandinAnswer answer;
  answer.status = 200;
  answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
  answer.headers.append({u"Cache-Control"_s, u"no-store"_s});
  const QString escaped = page.toHtmlEscaped();
  answer.body = (u"<!doctype html><html data-page=\""_s + escaped + u"\"><head><meta charset=\"utf-8\"><title>"_s +
                 escaped + u"</title><style>body{margin:0;font:18px sans-serif;background:#fff;color:#1d2129}"_s
                 u"main{padding:24px}a{display:block;margin:12px 0}</style></head><body><main><h1>Test page "_s +
                 escaped + u"</h1>"_s + body + u"</main><script>"_s + QString::fromLatin1(kScript) +
                 u"</script></body></html>"_s)
                    .toUtf8();
  return answer;
}

QString pageName(const QString& path) {
  // The path below "/webtest/", without ".html".
  QString name = path.mid(QStringLiteral("/webtest/").size());
  if (name.endsWith(u".html"_s)) name.chop(5);
  return name.isEmpty() ? u"index"_s : name;
}

// Links the link script is checked with.
QString linksOf() {
  return u"<a id=\"blank\" target=\"_blank\" href=\"/webtest/blank.html\">blank link</a>"_s
         u"<a id=\"relative\" target=\"_blank\" href=\"relative.html\">relative link</a>"_s
         u"<a id=\"plain\" href=\"#plain\">plain link</a>"_s;
}

}  // namespace web_test_page_routes_detail

StandinAnswer webTestPage(const QString& page, const QString& body) {
  return web_test_page_routes_detail::html(page, body);
}

void registerWebTestPageRoutes(StandinRoutes& routes) {
  using namespace web_test_page_routes_detail;
  auto actions = std::make_shared<Actions>();
  routes.add(u"GET"_s, u"/webtest/next"_s, [actions](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QString page = QUrlQuery(call.request.query).queryItemValue(u"page"_s);
    QJsonArray due;
    for (auto it = actions->queue.begin(); it != actions->queue.end();) {
      const QString host = it->value(u"host"_s).toString();
      const QString wanted = it->value(u"page"_s).toString();
      if ((host.isEmpty() || host == call.host) && (wanted.isEmpty() || wanted == page)) {
        due.append(it->value(u"action"_s));
        it = actions->queue.erase(it);
      } else {
        ++it;
      }
    }
    return jsonAnswer(200, due);
  });
  routes.add(u"POST"_s, u"/webtest/report"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QJsonObject sent = QJsonDocument::fromJson(call.request.body).object();
    call.log.append({{u"route"_s, u"webtest"_s},
                     {u"page"_s, sent.value(u"page"_s)},
                     {u"event"_s, sent.value(u"event"_s)},
                     {u"data"_s, sent.value(u"data"_s)},
                     {u"origin"_s, sent.value(u"origin"_s)},
                     {u"host"_s, call.host}});
    StandinAnswer answer;
    answer.status = 204;
    return answer;
  });
  routes.add(u"GET"_s, u"/webtest/slow"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QString ms = QUrlQuery(call.request.query).queryItemValue(u"ms"_s);
    StandinAnswer answer = html(u"slow"_s, QString());
    answer.delayMs = qBound(0, ms.toInt(), 60000);
    return answer;
  });
  routes.add(u"GET"_s, u"/webtest/json"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QUrlQuery query(call.request.query);
    const int status = qBound(100, query.queryItemValue(u"status"_s).toInt(), 599);
    return jsonAnswer(status, QJsonObject{{u"message"_s, query.queryItemValue(u"message"_s, QUrl::FullyDecoded)}});
  });
  routes.add(u"GET"_s, u"/webtest/*"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QString path = call.request.path;
    const QString page = pageName(path);
    return html(page, linksOf());
  });
  routes.addCommand(u"webtest.action"_s, [actions](const QJsonObject& request, const QHash<QString, quint16>&) {
    if (!request.value(u"action"_s).isObject()) {
      return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"webtest.action needs an \"action\" object"_s}};
    }
    actions->queue.append({{u"action"_s, request.value(u"action"_s)},
                           {u"page"_s, request.value(u"page"_s).toString()},
                           {u"host"_s, request.value(u"host"_s).toString()}});
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([actions] { actions->queue.clear(); });
}

}  // namespace vn::backend
