// WeChat's QR login as the product API host forwards to it, as test pages of ours:
// GET "/qrcode/link?type=wechatweb&userid=…&href=<style sheet>" shows a QR area with the style
// sheet applied and a "scan" button ("wechatScan"); the scan opens "/qrcode/wechat?code=
// vn-wechat-code-<n>&state=<userid>" (n counts the scans), WeChat's redirect with its code, which
// answers an empty page. Each page reports to the call log {"route":"wechat_qr","report":
// "loaded"|"redirect","query":…} (the redirect's code is a secret and logged as its digest).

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

}  // namespace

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
}

}  // namespace vn::backend
