// The smart-hardware pages of our own that the hardware screens open in the browser:
// "/hardware/know-more.html" (behind "Learn More" of the empty hardware page) and
// "/hardware/help.html" (behind "Help Docs" of a device's information panel) and
// "/hardware/temp-hum-sensor.html" (behind a power strip's missing-sensor warning) and
// "/hardware/ac-recovery.html" (behind the power-on guide's AC-recovery step) and
// "/hardware/w8-no-signal.html" (behind "Learn more" of the KVM box's missing-signal panel). Each serving
// is logged as {"route":"hardware_page","page","served"}.

#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

QString page(const QString& title, const QString& text) {
  return u"<!doctype html><html><head><meta charset=\"utf-8\"><title>"_s + title +
         u"</title><style>body{font:15px sans-serif;margin:40px;color:#1d2129}h1{font-size:22px}</style></head>"
         u"<body><h1>"_s + title + u"</h1><p>"_s + text + u"</p></body></html>"_s;
}

}  // namespace

void registerHardwarePageRoutes(StandinRoutes& routes) {
  struct Page {
    QString path;
    QString name;
    QString title;
    QString text;
  };
  const QList<Page> pages{
      {u"/hardware/know-more.html"_s, u"know-more"_s, u"Smart Hardware"_s,
       u"Sockets, power strips, PDUs and power-on boxes switch and wake your computers from anywhere."_s},
      {u"/hardware/help.html"_s, u"help"_s, u"Hardware Help"_s,
       u"How to bind a device to a computer, read its state and switch it remotely."_s},
      {u"/hardware/temp-hum-sensor.html"_s, u"temp-hum-sensor"_s, u"Temperature and Humidity Sensor"_s,
       u"Plug the sensor into the power strip's sensor port; its readings appear within a minute."_s},
      {u"/hardware/ac-recovery.html"_s, u"ac-recovery"_s, u"Enable AC Recovery"_s,
       u"Open the computer's firmware settings at start-up, find the power management page and set the "
       u"behaviour after a power loss to Power On; save and restart."_s},
      {u"/hardware/w8-no-signal.html"_s, u"w8-no-signal"_s, u"No Video Signal on the W0.8"_s,
       u"Check the HDMI cable between the computer and the box, set the computer to a resolution the box "
       u"takes (1920 x 1080 or 1280 x 720) and wake it if it sleeps."_s}};
  for (const Page& entry : pages) {
    routes.add(u"GET"_s, entry.path, [entry](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
      call.log.append({{u"route"_s, u"hardware_page"_s}, {u"page"_s, entry.name}, {u"served"_s, call.host}});
      StandinAnswer answer;
      answer.headers.append({u"Content-Type"_s, u"text/html; charset=utf-8"_s});
      answer.body = page(entry.title, entry.text).toUtf8();
      return answer;
    });
  }
}

}  // namespace vn::backend
