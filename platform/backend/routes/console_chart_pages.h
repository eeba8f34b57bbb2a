#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QDate>

#include <functional>

#include "standin_routes.h"

// Our chart page of the web console, "/subs/vncc-mobile-web/chart.html": it reads theme, lang,
// sn, token and index from the query of its fragment ("#/pdu/electric/", "#/pdu/electric/log/",
// "#/pdu/voltage/", "#/pdu/voltage/log/"), fetches the picture from the same origin's
// "chart.svg" with the token as "Authorization: Bearer", shows it (or "No access" when refused)
// and posts "writeLog" over "WebChannel".
namespace vn::backend::chart_pages {

QByteArray pageHtml();

// The device's history the pictures are drawn from, by the app's outlet number (0 the whole
// device, n outlet Sn).
struct History {
  std::function<int(const QDate& day, int index)> dayWattHours;
  std::function<double(const QDate& day, int hour)> volts;
};

// The picture "chart.svg" asks for ("kind", "theme", "index", "w", "h" of the query), for a device
// the caller's account owns. The page's location (header "x-chart-location") goes to the call log.
StandinAnswer picture(const StandinRouteCall& call, const QString& sn, const History& history);

}  // namespace vn::backend::chart_pages
