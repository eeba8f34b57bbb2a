// WeChat's QR login as the product API host forwards to it, as test pages of ours:
// GET "/qrcode/link?type=wechatweb&userid=…&href=<style sheet>" shows a QR area with the style
// sheet applied and a "scan" button ("wechatScan"); the scan opens "/qrcode/wechat?code=
// vn-wechat-code-<n>&state=<userid>" (n counts the scans), WeChat's redirect with its code, which
// answers an empty page. Each page reports to the call log {"route":"wechat_qr","report":
// "loaded"|"redirect","query":…} (the redirect's code is a secret and logged as its digest).
//
// The messenger service account's page on the product site, "/clientweb/vorn-wechat", as a test
// page of the web test kit (page "vorn-wechat"): it reports "params" {"names", "values"} (the
// token only as "token": true/false), asks "/accountpages/check" whether the token is a signed-in
// account's and reports "auth" {"ok","status"}; signed in it shows the QR picture
// "/clientweb/vorn-wechat/qr.png" and buttons posting "saveWechatCode" {"url": that picture},
// "noPromptWechatDialog" and "closeBindWechatDialog". "/clientweb/vorn-wechat/not-a-picture"
// answers text, so a save of it fails; "/clientweb/vorn-wechat/gone.png" answers 404.

#include <QtCore/QUrlQuery>

#include "standin_call_log.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

const char kLinkPage[] = R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><title>WeChat login</title><link id="theme" rel="stylesheet">
<style>body{margin:0;font:14px sans-serif}.web_qrcode_wrp{text-align:center}
.web_qrcode_area{display:none}.web_qrcode_img{width:160px;height:160px;margin:0 auto;
background:repeating-linear-gradient(45deg,#000 0 8px,#fff 8px 16px)}</style></head>
<body><div class="web_qrcode_wrp"><div class="web_qrcode_panel_area">Panel</div>
<div class="web_qrcode_area"><div class="web_qrcode_img"></div><p>Scan with WeChat</p>
<button id="wechatScan">scan</button></div></div>
<script>
(function () {
  var query = new URLSearchParams(location.search);
  document.getElementById('theme').href = query.get('href') || '';
  var scans = Number(sessionStorage.getItem('scans') || '0');
  document.getElementById('wechatScan').onclick = function () {
    scans += 1;
    sessionStorage.setItem('scans', String(scans));
    location.href = '/qrcode/wechat?code=vn-wechat-code-' + scans + '&state=' + encodeURIComponent(query.get('userid') || '');
  };
})();
</script></body></html>
)HTML";

const char kServiceAccountBody[] = R"HTML(
<style>#qr{width:140px;height:140px;image-rendering:pixelated;display:none;margin:8px auto}
#who{font-size:14px}button{margin:4px 8px 4px 0}</style>
<div id="who">Checking your sign-in...</div><img id="qr" alt="Follow us on WeChat"><div id="buttons"></div>
<script>
(function () {
  var PAGE = 'vorn-wechat';
  function beacon(event, data) {
    navigator.sendBeacon('/webtest/report', JSON.stringify({ page: PAGE, event: event, data: data, origin: location.origin }));
  }
  var query = new URLSearchParams(location.search), names = [], values = {};
  query.forEach(function (v, k) { names.push(k); if (k !== 'token') values[k] = v; });
  values.token = !!query.get('token');
  beacon('params', { names: names, values: values });
  if (query.get('theme') === 'dark') { document.body.style.background = '#2a2a2b'; document.body.style.color = '#fff'; }
  var picture = location.origin + '/clientweb/vorn-wechat/qr.png';
  function post(event, data) { window.WebChannel.postMessage(JSON.stringify({ event: event, data: data })); }
  fetch('/accountpages/check', { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                 body: JSON.stringify({ token: query.get('token') || '' }) })
    .then(function (r) {
      var ok = r.status === 200;
      document.getElementById('who').textContent = ok ? 'Follow the service account for notices' : '401 Unauthorized';
      if (ok) {
        var qr = document.getElementById('qr');
        qr.src = picture; qr.style.display = 'block';
        [['saveWechatCode', { url: picture }], ['noPromptWechatDialog', {}], ['closeBindWechatDialog', {}]].forEach(function (b) {
          var button = document.createElement('button');
          button.id = b[0]; button.textContent = b[0];
          button.onclick = function () { post(b[0], b[1]); };
          document.getElementById('buttons').appendChild(button);
        });
      }
      beacon('auth', { ok: ok, status: r.status });
    });
})();
</script>
)HTML";

const char kQrPicture[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x1d\x00\x00\x00\x1d\x08\x00\x00\x00\x00\x73\xf8\x38\xd3\x00\x00\x00\xb7\x49\x44\x41\x54\x78\xda\x65\x52\x0b\x16\xc3\x30\x08\xe2\xfe\x97\x66\x6b\x95\x8f\x5b\xda\xd7\x34\x91\x28\x06\x00\x0d\x7e\x9f\xe7\x85\xbe\xf3\xfb\x8c\x77\x1a\xc0\xe0\x76\x17\xd4\x7a\xfe\x5f\xa0\x76\x1d\x9d\xb3\xb3\x22\x7f\xa3\xb3\xc7\x02\x0a\xe9\x0a\xf8\xdb\x0d\x37\x4c\xc9\x4b\x7a\x81\xc4\x49\xe2\x50\x4f\xcb\xd9\x50\xa8\x5d\x91\x99\xb0\xd1\x4b\x76\x50\xd3\xad\x38\xa8\xcf\xc5\x84\xb6\xf2\x57\xb9\x40\xe9\xbb\xf5\xe2\x56\x82\xf3\x4b\xa4\x30\x22\xaa\x36\x5a\x27\xb2\xda\xae\x4e\x24\x33\x93\x3b\xd2\x54\xe5\x7b\x30\x37\x8a\xf4\xbf\x36\xb0\x24\xb1\x4a\xb1\x65\xe9\x74\x2c\x70\x6e\xef\x64\xfd\x1d\xac\x7e\x89\x76\x01\x6d\xba\x12\x2c\x85\x75\x3b\x2e\x78\xa2\x69\xb6\x23\x88\x54\xb2\x02\xd8\xae\x88\x0f\xa5\x5a\x99\x09\x2d\x55\x22\xfc\x00\xe1\xd7\x77\x97\x5f\x66\x84\xd7\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";

}  // namespace

StandinAnswer webTestPage(const QString& page, const QString& body);

void registerWechatQrPageRoutes(StandinRoutes& routes) {
  routes.add(u"GET"_s, u"/qrcode/link"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QUrlQuery query(call.request.query);
    call.log.append({{u"route"_s, u"wechat_qr"_s}, {u"report"_s, u"loaded"_s},
                     {u"type"_s, query.queryItemValue(u"type"_s)}, {u"userid"_s, query.queryItemValue(u"userid"_s)},
                     {u"href"_s, query.queryItemValue(u"href"_s, QUrl::FullyDecoded)},
                     {u"theme"_s, query.queryItemValue(u"theme"_s)}});
    StandinAnswer answer;
    answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
    answer.headers.append({u"Cache-Control"_s, u"no-store"_s});
    answer.body = kLinkPage;
    return answer;
  });
  routes.add(u"GET"_s, u"/qrcode/wechat"_s, [](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
    const QUrlQuery query(call.request.query);
    call.log.append({{u"route"_s, u"wechat_qr"_s}, {u"report"_s, u"redirect"_s},
                     {u"code"_s, StandinCallLog::secretDigest(query.queryItemValue(u"code"_s))},
                     {u"state"_s, query.queryItemValue(u"state"_s)}});
    StandinAnswer answer;
    answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
    answer.body = "<!doctype html><html><body>WeChat redirect</body></html>";
    return answer;
  });
  routes.add(u"GET"_s, u"/clientweb/vorn-wechat"_s, [](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    return webTestPage(u"vorn-wechat"_s, QString::fromLatin1(kServiceAccountBody));
  });
  routes.add(u"GET"_s, u"/clientweb/vorn-wechat/qr.png"_s, [](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    StandinAnswer answer;
    answer.headers.append({u"Content-Type"_s, u"image/png"_s});
    answer.body = QByteArray(kQrPicture, sizeof(kQrPicture) - 1);
    return answer;
  });
  routes.add(u"GET"_s, u"/clientweb/vorn-wechat/gone.png"_s, [](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    StandinAnswer answer;
    answer.status = 404;
    answer.headers.append({u"Content-Type"_s, u"text/plain"_s});
    answer.body = "not found";
    return answer;
  });
  routes.add(u"GET"_s, u"/clientweb/vorn-wechat/not-a-picture"_s,
             [](const StandinRouteCall&) -> std::optional<StandinAnswer> {
               StandinAnswer answer;
               answer.headers.append({u"Content-Type"_s, u"image/png"_s});
               answer.body = "this is not a picture";
               return answer;
             });
}

}  // namespace vn::backend
