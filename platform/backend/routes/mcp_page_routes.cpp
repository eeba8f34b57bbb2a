// The web console's MCP page as a test page of ours ("/ai.html", its state in the fragment
// "#/mcpserver?lang=…&data=…"). Its switch and transport choice are what a user turns MCP on with:
// a tick posts "toggleMcpServer" {"enable","mcpServerTransport"}, another transport while it is on
// "switchMcpServerTransport". On load it reports the fragment's parameter names, its decoded
// "data" and where its controls are in page pixels ("controls" {"enable","stdio","streamable"}:
// {"x","y","w","h"}) to the call log ({"route":"mcp_page","report":"loaded",...}); the
// token is never reported. The same page is the client pages' assistant ("#/assistant?userid=…&
// lang=…&theme=…&clientData=…"): its "loaded" report carries the decoded clientData as
// "clientData" {"clientid","aichat","hasToken"} (the token itself stays out). Each reply the app sends it (PX.Client.triggerEvent) is reported as
// {"route":"mcp_page","report":"reply","event","reply":{...}}. It polls for actions queued with
//   mcpPage.post {"event", "data"?}   posts {"event","data"} over "WebChannel";
//   mcpPage.post {"event": "__navigate", "data": {"url"}}   makes the page open that address.
// Reports carry the listener's host name as "from".

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace mcp_page_routes_detail {

// Serves one page that plays two roles and links it to the tests through a queue and a report
// route. The script reads its role and starting state from the address fragment, sets its
// controls, and reports what it found before it begins polling. From then on data flows both ways:
// queued actions and user clicks go to the app over WebChannel, while the app's replies come in
// through PX.Client.triggerEvent and are sent on to the call log. The command, the poll route and
// the reset hook share the queue.
const char kPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Tarvel MCP</title>
<style>body{margin:0;font:15px sans-serif;background:#f5f7fb;color:#1d2129}
header{height:56px;display:flex;align-items:center;padding:0 20px;font-size:20px;font-weight:bold;
background:#3773F5;color:#fff}main{padding:20px}.card{background:#fff;border-radius:12px;
padding:12px 16px;margin:0 0 12px;box-shadow:0 1px 3px rgba(0,0,0,.08)}#state,#reply{color:#4e5969}
#switches label{display:block;margin:6px 0}#transportRow{margin-top:10px;color:#4e5969}</style>
</head><body><header>MCP Server</header><main>
<div class="card">Let AI assistants use this computer's remote control tools.</div>
<div class="card" id="switches"><label id="enableRow"><input type="checkbox" id="enable"> Let assistants use
this computer (MCP)</label><div id="transportRow">Transport:
<label><input type="radio" name="transport" id="stdio" value="stdio"> stdio (the assistant starts the program)</label>
<label><input type="radio" name="transport" id="streamable" value="streamable_http"> streamable HTTP (on this computer's
loopback port)</label></div></div>
<div class="card" id="state">Reading the app's MCP state...</div>
<div class="card" id="reply">No reply yet.</div></main>
<script>
(function () {
  function report(body) {
    fetch('/mcppage/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
  }
  function post(event, data) {
    if (window.WebChannel) window.WebChannel.postMessage(JSON.stringify({ event: event, data: data }));
  }
  function fragmentParams() {
    var hash = window.location.hash || '';
    var query = hash.indexOf('?') >= 0 ? hash.slice(hash.indexOf('?') + 1) : '';
    var params = [];
    query.split('&').forEach(function (pair) {
      if (!pair) return;
      var at = pair.indexOf('=');
      params.push([decodeURIComponent(at < 0 ? pair : pair.slice(0, at)), at < 0 ? '' : decodeURIComponent(pair.slice(at + 1))]);
    });
    return params;
  }
  function decodeState(text) {
    try {
      var b64 = text.replace(/-/g, '+').replace(/_/g, '/');
      while (b64.length % 4) b64 += '=';
      return JSON.parse(atob(b64));
    } catch (e) { return null; }
  }
  var params = fragmentParams();
  var state = null;
  var client = null;
  params.forEach(function (p) {
    if (p[0] === 'data') state = decodeState(p[1]);
    if (p[0] === 'clientData') {
      var decoded = null;
      try { decoded = JSON.parse(decodeURIComponent(atob(p[1]))); } catch (e) { decoded = decodeState(p[1]); }
      if (decoded) client = { clientid: decoded.clientid, aichat: decoded.aichat, hasToken: !!decoded.token };
    }
  });
  var fragment = (window.location.hash || '').split('?')[0];
  if (fragment === '#/assistant') {
    document.querySelector('header').textContent = 'Little Z';
    document.querySelector('header').style.background = 'linear-gradient(90deg,#74C0FF,#FF81FF)';
    document.getElementById('switches').style.display = 'none';
  }

  var enable = document.getElementById('enable');
  var radios = { stdio: document.getElementById('stdio'), streamable_http: document.getElementById('streamable') };
  function transport() { return radios.streamable_http.checked ? 'streamable_http' : 'stdio'; }
  function showState(s) {
    document.getElementById('state').textContent = s
        ? 'MCP ' + (s.enable ? 'on' : 'off') + ', transport ' + s.mcpServerTransport + ', ports ' +
          s.mcpServerPort + ' / ' + s.httpServerPort
        : 'No state in the address.';
  }
  showState(state);
  enable.checked = !!(state && state.enable);
  (radios[state && state.mcpServerTransport] || radios.stdio).checked = true;
  // Where the page's controls are, in page pixels, so that a test can click them.
  function place(id) {
    var r = document.getElementById(id).getBoundingClientRect();
    return { x: Math.round(r.left), y: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height) };
  }
  enable.addEventListener('change', function () {
    post('toggleMcpServer', { enable: enable.checked, mcpServerTransport: transport() });
  });
  [radios.stdio, radios.streamable_http].forEach(function (radio) {
    radio.addEventListener('change', function () {
      if (enable.checked) post('switchMcpServerTransport', { mcpServerTransport: transport() });
    });
  });
  report({ report: 'loaded', route_fragment: fragment,
           params: params.map(function (p) { return p[0]; }), data: state, clientData: client,
           controls: { enable: place('enableRow'), stdio: place('stdio'), streamable: place('streamable') } });
  window.PX = window.PX || {};
  window.PX.Client = window.PX.Client || {};
  window.PX.Client.triggerEvent = function (event, json) {
    var reply = json;
    try { if (typeof json === 'string') reply = JSON.parse(json); } catch (e) {}
    report({ report: 'reply', event: event, reply: reply });
    document.getElementById('reply').textContent = event + ': ' + (reply && reply.message);
    if (reply && reply.mcpServerTransport !== undefined) {
      showState({ enable: enable.checked, mcpServerTransport: reply.mcpServerTransport,
                  mcpServerPort: reply.mcpServerPort, httpServerPort: reply.httpServerPort });
    }
  };
  setInterval(function () {
    fetch('/mcppage/next').then(function (r) { return r.json(); }).then(function (actions) {
      actions.forEach(function (a) {
        if (a.event === '__navigate') { window.location.href = a.data.url; return; }
        post(a.event, a.data || {});
      });
    }).catch(function () {});
  }, 100);
})();
</script></body></html>
)HTML";

// Pending actions for this page alone. The conversation page has a type of the same name with its
// own queue; the separate detail namespaces keep the two definitions from clashing.
struct PageActions {
  QJsonArray queue;
};

}  // namespace mcp_page_routes_detail

// The paths registered here must match the ones the script fetches. Those are relative to the
// page's origin, so polls and reports go back to the listener that served the page.
void registerMcpPageRoutes(StandinRoutes& routes) {
  using namespace mcp_page_routes_detail;
  // Created once per registration and kept alive by the lambdas that capture it, since this
  // function returns before the first request is handled.
  auto actions = std::make_shared<PageActions>();
  // A browser does not send the fragment to the server, so this handler cannot tell the MCP page
  // from the assistant and returns the same text for both. The script makes the choice: for
  // "#/assistant" it changes the header and hides the switches, whose reported rectangles are then
  // all zeros.
  routes.add(u"GET"_s, u"/ai.html"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    // Marks that the page was delivered. The later "loaded" report is separate and shows that the
    // script ran as well.
    call.log.append({{u"route"_s, u"mcp_page"_s}, {u"served"_s, call.host}});
    StandinAnswer answer;
    answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
    // Without this a cached copy could be shown, and the load would leave no "served" line.
    answer.headers.append({u"Cache-Control"_s, u"no-store"_s});
    // The script turns URL-safe base64 in "data" back into the standard alphabet and pads it to a
    // multiple of four, so six characters gain two "=" signs. If decoding fails the state is null:
    // the switch stays off and stdio is selected. "clientData" is first tried as base64 over
    // percent-encoded JSON, then in the same way as "data". Setting the controls from script fires
    // no change event, so loading the page does not post a toggle by itself.
    answer.body = kPage;
    return answer;
  });
  // Called about ten times a second by each open page. A poll leaves no line in the call log.
  routes.add(u"GET"_s, u"/mcppage/next"_s, [actions](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    // The whole queue goes out in one answer and is emptied at once, so an action is delivered to
    // a single poll. For example, two commands sent between polls arrive together as a two-element
    // array and are posted in that order.
    const QJsonArray due = actions->queue;
    actions->queue = QJsonArray();
    return jsonAnswer(200, due);
  });
  routes.add(u"POST"_s, u"/mcppage/report"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    // Takes the report as the page wrote it, nested objects included. Text that is not a JSON
    // object becomes an empty entry and is still logged with the two keys below.
    QJsonObject entry = QJsonDocument::fromJson(call.request.body).object();
    // Overwrites a "route" key in the report. This is why the script sends the fragment's path
    // under the name route_fragment: as "route" it would be lost here.
    entry.insert(u"route"_s, u"mcp_page"_s);
    // Tells apart reports from pages served under different host names, and is taken from the
    // call, not from the body.
    entry.insert(u"from"_s, call.host);
    call.log.append(entry);
    StandinAnswer answer;
    // The script ignores this answer, so a report that fails to arrive shows up only as an absent
    // log line.
    answer.status = 204;
    return answer;
  });
  routes.addCommand(u"mcpPage.post"_s, [actions](const QJsonObject& request, const QHash<QString, quint16>&) {
    // A missing event or one that is not a string is refused, and nothing is queued.
    if (!request.value(u"event"_s).isString()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"event must be text"_s}};
    // With {"event":"toggleMcpServer","data":{"enable":true}}, the next poll returns that object
    // in an array and the script posts it to the app without touching its own checkbox. When data
    // is absent the script posts {}; "__navigate" is the exception, as it reads data.url directly.
    // The reply {"ok":true} means queued, not yet delivered.
    actions->queue.append(QJsonObject{{u"event"_s, request.value(u"event"_s)}, {u"data"_s, request.value(u"data"_s)}});
    return QJsonObject{{u"ok"_s, true}};
  });
  // Clears only what is still waiting. Pages that are already open keep polling and receive
  // whatever is queued after the reset.
  routes.addResetHook([actions] { actions->queue = QJsonArray(); });
}

}  // namespace vn::backend
