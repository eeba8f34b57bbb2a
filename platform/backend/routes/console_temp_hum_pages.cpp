// The web console's temperature and humidity sensor page, "/subs/vncc-mobile-web/temperature-humidity.html",
// with its start view ("#/") and its settings view ("#/setting"). The page takes "token" and "sn"
// from the fragment's query, reads the device's readings through "/plug" signed in with that token
// (so another account's device is refused as it is for the app), and reports where it was opened
// to "/subs/vncc-mobile-web/temperature-humidity/report" with the token masked; each report is
// logged as {"route":"temp_hum_page","view","location","sn","readings"}. Its "Close" button posts
// {"event":"close"} over "WebChannel".

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>

#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

const char* const kPage = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>Temperature and Humidity</title>
<style>
body { font: 15px sans-serif; margin: 0; padding: 24px; color: #1d2129; background: #fff; }
body.dark { color: #e5e6eb; background: #121212; }
h1 { font-size: 20px; margin: 0 0 16px; }
.row { display: flex; justify-content: space-between; padding: 12px 0; border-bottom: 1px solid #e5e6eb; }
.dark .row { border-color: #333; }
#error { color: #dd3a5f; }
button { margin-top: 24px; padding: 8px 24px; font-size: 15px; }
</style></head>
<body>
<h1 id="title"></h1>
<div class="row"><span>Serial number</span><span id="sn"></span></div>
<div class="row"><span>Temperature</span><span id="temperature">--</span></div>
<div class="row"><span>Humidity</span><span id="humidity">--</span></div>
<p id="error"></p>
<button id="close">Close</button>
<script>
(function () {
  var hash = location.hash || '#/';
  var at = hash.indexOf('?');
  var view = (at < 0 ? hash : hash.slice(0, at)) === '#/setting' ? 'setting' : 'start';
  var query = new URLSearchParams(at < 0 ? '' : hash.slice(at + 1));
  var token = query.get('token') || '';
  var sn = query.get('sn') || '';
  if (query.get('theme') === 'dark') document.body.className = 'dark';
  document.getElementById('title').textContent =
      view === 'setting' ? 'Temp/Humidity sensor settings' : 'Temp/Humidity sensor';
  document.getElementById('sn').textContent = sn;
  var masked = location.href.replace(/([?&]token=)[^&#]*/g, '$1***');
  function report(readings) {
    fetch('/subs/vncc-mobile-web/temperature-humidity/report', { method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ view: view, location: masked, sn: sn, readings: readings }) });
  }
  document.getElementById('close').onclick = function () {
    if (window.WebChannel) window.WebChannel.postMessage(JSON.stringify({ event: 'close', data: {} }));
  };
  if (!sn || !token) { report(false); return; }
  fetch('/plug?_api=get_plug_electric&sn=' + encodeURIComponent(sn),
        { headers: { Authorization: 'Bearer ' + token } })
    .then(function (r) { return r.json(); })
    .then(function (answer) {
      var data = answer || {};
      if (!answer || answer.result !== 0) throw new Error('Device not available');
      document.getElementById('temperature').textContent = data.temperature || '--';
      document.getElementById('humidity').textContent = data.humidity || '--';
      report(true);
    })
    .catch(function (e) { document.getElementById('error').textContent = e.message; report(false); });
})();
</script>
</body></html>
)html";

// A report never keeps a token, whatever the page sent.
QString masked(QString location) {
  static const QRegularExpression token(u"([?&]token=)[^&#]*"_s);
  return location.replace(token, u"\\1***"_s);
}

}  // namespace

void registerConsoleTempHumPages(StandinRoutes& routes) {
  routes.add(u"GET"_s, u"/subs/vncc-mobile-web/temperature-humidity.html"_s,
             [](const StandinRouteCall&) -> std::optional<StandinAnswer> {
               StandinAnswer answer;
               answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
               answer.body = QByteArray(kPage);
               return answer;
             });
  routes.add(u"POST"_s, u"/subs/vncc-mobile-web/temperature-humidity/report"_s,
             [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
               const QJsonObject sent = QJsonDocument::fromJson(call.request.body).object();
               call.log.append({{u"route"_s, u"temp_hum_page"_s},
                                {u"view"_s, sent.value(u"view"_s).toString()},
                                {u"location"_s, masked(sent.value(u"location"_s).toString())},
                                {u"sn"_s, sent.value(u"sn"_s).toString()},
                                {u"readings"_s, sent.value(u"readings"_s).toBool()}});
               StandinAnswer answer;
               answer.status = 204;
               return answer;
             });
}

}  // namespace vn::backend
