// The assistant's conversation page as a test page of ours ("/littlez/conversation.html"). On load
// it asks the app for this computer's device facts over "WebChannel" and shows what came back;
// each answer it hears ("vnAiConversationAnswer") is reported to the call log
// ({"route":"littlez_page","report":"answer","event","requestId","keys":[...]}). It polls for
// actions queued with
//   littlezPage.post {"event", "data"?}   posts {"event","data"} over "WebChannel";
//   littlezPage.post {"event": "__navigate", "data": {"url"}}   makes the page open that address.
// Reports carry the listener's host name as "from".

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace littlez_page_routes_detail {

// Serves the page and acts as a mailbox between the test's control command and the page's script.
// A command appends an action to a shared queue, the script fetches the queue every 100 ms and
// posts each action to the app, and the app's answers return through the report route into the
// call log. The script's first question retries every 50 ms until window.WebChannel exists; polled
// actions do not wait, and post() drops them while it is absent.
const char kPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>Little Z</title>
<style>body{margin:0;font:15px sans-serif;background:#f5f7fb;color:#1d2129}
header{height:56px;display:flex;align-items:center;padding:0 20px;font-size:20px;font-weight:bold;
background:linear-gradient(90deg,#74C0FF,#FF81FF);color:#fff}
main{padding:20px}.bubble{background:#fff;border-radius:12px;padding:12px 16px;margin:0 0 12px;
box-shadow:0 1px 3px rgba(0,0,0,.08)}#facts{color:#4e5969}</style>
</head><body><header>Little Z</header><main>
<div class="bubble">Hello, I am Little Z. Ask me about this computer.</div>
<div class="bubble" id="facts">Reading this computer's facts...</div></main>
<script>
(function () {
  function report(body) {
    fetch('/littlez/report', { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) });
  }
  function post(event, data) {
    if (window.WebChannel) window.WebChannel.postMessage(JSON.stringify({ event: event, data: data }));
  }
  window.addEventListener('vnAiConversationAnswer', function (e) {
    var d = e.detail || {};
    var data = d.data || {};
    var master = data.master_device || {};
    report({ report: 'answer', event: d.event, requestId: d.requestId, fieldCount: Object.keys(data).length,
             timestamp: typeof data.timestamp === 'number', masterDevice: 'master_device' in data,
             controlledDevice: 'controlled_device' in data, processes: (master.processes_info || []).length });
    if (d.event === 'GetRemoteDeviceInfo') {
      var system = master.system || {};
      var processes = master.processes_info || [];
      document.getElementById('facts').textContent =
        'This computer: ' + (system.hostname || '?') + ', ' + processes.length + ' processes';
    }
  });
  setInterval(function () {
    fetch('/littlez/next').then(function (r) { return r.json(); }).then(function (actions) {
      actions.forEach(function (a) {
        if (a.event === '__navigate') { window.location.href = a.data.url; return; }
        post(a.event, a.data || {});
      });
    }).catch(function () {});
  }, 100);
  function ask() {
    if (!window.WebChannel) { setTimeout(ask, 50); return; }
    post('GetRemoteDeviceInfo', { requestId: 'load-1' });
  }
  ask();
})();
</script></body></html>
)HTML";

// Actions waiting for the page's next poll, in the order the commands arrived.
struct PageActions {
  QJsonArray queue;
};

}  // namespace littlez_page_routes_detail

void registerLittlezPageRoutes(StandinRoutes& routes) {
  using namespace littlez_page_routes_detail;
  // The poll route, the command and the reset hook each hold this pointer, so they work on one
  // queue that lives as long as they do.
  auto actions = std::make_shared<PageActions>();
  routes.add(u"GET"_s, u"/littlez/conversation.html"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    call.log.append({{u"route"_s, u"littlez_page"_s}, {u"served"_s, call.host}});
    StandinAnswer answer;
    answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
    // Keeps the browser from reusing a stored copy, so a reload reaches this handler and leaves
    // another "served" line.
    answer.headers.append({u"Cache-Control"_s, u"no-store"_s});
    answer.body = kPage;
    return answer;
  });
  routes.add(u"GET"_s, u"/littlez/next"_s, [actions](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    // Copying and then clearing hands each action out once; with two pages open, the one that
    // polls first gets it. An empty queue is answered as [], which the script's forEach needs.
    const QJsonArray due = actions->queue;
    actions->queue = QJsonArray();
    return jsonAnswer(200, due);
  });
  routes.add(u"POST"_s, u"/littlez/report"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    // A body that is not a JSON object parses to an empty one, so the report still leaves a line
    // with route and from.
    QJsonObject entry = QJsonDocument::fromJson(call.request.body).object();
    // Inserted after parsing, so these two keys replace whatever the page sent under the same
    // names.
    entry.insert(u"route"_s, u"littlez_page"_s);
    entry.insert(u"from"_s, call.host);
    call.log.append(entry);
    StandinAnswer answer;
    // The script does not read the response to a report, so an empty 204 is enough.
    answer.status = 204;
    return answer;
  });
  routes.addCommand(u"littlezPage.post"_s, [actions](const QJsonObject& request, const QHash<QString, quint16>&) {
    // Only event is checked. A command without data still works, as the script then posts {} in
    // its place, but "__navigate" needs data with a url, which the script reads directly.
    if (!request.value(u"event"_s).isString()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"event must be text"_s}};
    actions->queue.append(QJsonObject{{u"event"_s, request.value(u"event"_s)}, {u"data"_s, request.value(u"data"_s)}});
    return QJsonObject{{u"ok"_s, true}};
  });
  // Drops actions not yet polled, so they cannot reach a page in the next run. Those already
  // fetched are unaffected.
  routes.addResetHook([actions] { actions->queue = QJsonArray(); });
}

}  // namespace vn::backend
