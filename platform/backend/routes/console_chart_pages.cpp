#include "console_chart_pages.h"

#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <algorithm>

#include "standin_chart_svg.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend::chart_pages {

QByteArray pageHtml() {
  return QByteArrayLiteral(R"HTML(<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Chart</title>
<style>
html,body{margin:0;height:100%;overflow:hidden;font:14px sans-serif}
body.light{background:#ffffff;color:#1d2129}
body.dark{background:#24262b;color:#e5e6eb}
#chart{display:block;width:100%;height:100%}
#msg{padding:24px;text-align:center}
</style></head>
<body class="light"><div id="msg">Loading</div>
<script>
(function () {
  function post(level, message) {
    var channel = window.WebChannel;
    if (channel && channel.postMessage) {
      channel.postMessage(JSON.stringify({event: 'writeLog', data: {level: level, message: message}}));
    }
  }
  function show(text) {
    document.body.innerHTML = '';
    var message = document.createElement('div');
    message.id = 'msg';
    message.textContent = text;
    document.body.appendChild(message);
  }
  // The app loads the page again with another fragment (a new theme, say): same document, new
  // picture.
  function draw() {
    var hash = location.hash || '';
    var q = hash.indexOf('?');
    var path = q < 0 ? hash.slice(1) : hash.slice(1, q);
    var params = new URLSearchParams(q < 0 ? '' : hash.slice(q + 1));
    var kinds = {'/pdu/electric/': 'week', '/pdu/electric/log/': 'detail', '/pdu/voltage/': 'voltage',
                 '/pdu/voltage/log/': 'voltageLog'};
    var kind = kinds[path];
    var theme = params.get('theme') === 'dark' ? 'dark' : 'light';
    document.body.className = theme;
    if (!kind) { show('Unknown chart'); post('warn', 'chart page: unknown chart ' + path); return; }
    var ask = new URLSearchParams();
    ask.set('kind', kind);
    ask.set('theme', theme);
    ask.set('lang', params.get('lang') || '');
    ask.set('sn', params.get('sn') || '');
    if (params.has('index')) ask.set('index', params.get('index'));
    ask.set('w', String(Math.round(window.innerWidth || 600)));
    ask.set('h', String(Math.round(window.innerHeight || 240)));
    fetch('chart.svg?' + ask.toString(), {
      headers: {'Authorization': 'Bearer ' + (params.get('token') || ''), 'X-Chart-Location': location.href}
    }).then(function (reply) {
      if (!reply.ok) throw reply.status;
      return reply.text();
    }).then(function (svg) {
      var picture = document.createElement('img');
      picture.id = 'chart';
      picture.alt = kind;
      picture.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);
      document.body.innerHTML = '';
      document.body.appendChild(picture);
      post('info', 'chart page: ' + kind + ' shown');
    }).catch(function (status) {
      show('No access');
      post('warn', 'chart page: ' + kind + ' refused (' + status + ')');
    });
  }
  window.addEventListener('hashchange', draw);
  draw();
})();
</script></body></html>
)HTML");
}

namespace {

bool chinese(const QString& lang) { return lang.startsWith(u"zh"_s, Qt::CaseInsensitive); }

}  // namespace

StandinAnswer picture(const StandinRouteCall& call, const QString& sn, const History& history) {
  const QUrlQuery query(call.request.query);
  const QString kind = query.queryItemValue(u"kind"_s);
  const bool dark = query.queryItemValue(u"theme"_s) == u"dark"_s;
  const bool zh = chinese(query.queryItemValue(u"lang"_s));
  bool indexOk = false;
  const int index = query.hasQueryItem(u"index"_s) ? query.queryItemValue(u"index"_s).toInt(&indexOk) : 0;
  const int width = std::clamp(query.queryItemValue(u"w"_s).toInt(), 160, 2000);
  const int height = std::clamp(query.queryItemValue(u"h"_s).toInt(), 120, 1400);
  QJsonObject entry{{u"route"_s, u"chart_page"_s},
                    {u"kind"_s, kind},
                    {u"sn"_s, sn},
                    {u"theme"_s, query.queryItemValue(u"theme"_s)},
                    {u"location"_s, call.request.header(u"x-chart-location"_s)}};
  if (query.hasQueryItem(u"index"_s)) entry.insert(u"index"_s, query.queryItemValue(u"index"_s));
  call.log.append(entry);
  if (query.hasQueryItem(u"index"_s) && (!indexOk || index < 0 || index > 64)) {
    StandinAnswer refused;
    refused.status = 400;
    return refused;
  }
  const QDate today = QDate::currentDate();
  QByteArray svg;
  if (kind == u"week"_s || kind == u"detail"_s) {
    const int days = kind == u"week"_s ? 7 : 30;
    QList<charts::DayEnergy> bars;
    for (int back = days - 1; back >= 0; --back) {
      const QDate day = today.addDays(-back);
      // The day of the month: a week's or a month's labels fit under their bars.
      bars.append({day.toString(u"d"_s), history.dayWattHours(day, index) / 1000.0});
    }
    QString title = zh ? u"用电量 (度)，近 %1 天"_s.arg(days) : u"Energy (kWh), last %1 days"_s.arg(days);
    if (index > 0) title += u" · S"_s + QString::number(index);
    svg = charts::energyBarsSvg(bars, dark, title, QSize(width, height));
  } else if (kind == u"voltage"_s || kind == u"voltageLog"_s) {
    QList<charts::VoltageSample> line;
    for (int hour = 0; hour <= 24; ++hour) line.append({double(hour), history.volts(today, hour)});
    svg = charts::voltageLineSvg(line, dark, zh ? u"电压 (V)，今日"_s : u"Voltage (V), today"_s, QSize(width, height));
  } else {
    StandinAnswer unknown;
    unknown.status = 404;
    return unknown;
  }
  StandinAnswer answer;
  if (svg.isEmpty()) {
    answer.status = 503;  // no drawing surface in this process
    return answer;
  }
  answer.headers.append({u"Content-Type"_s, u"image/svg+xml"_s});
  answer.headers.append({u"Cache-Control"_s, u"no-store"_s});
  answer.body = svg;
  return answer;
}

}  // namespace vn::backend::chart_pages
