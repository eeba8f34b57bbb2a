#include "chart_url_utils.h"

#include <QtCore/QByteArray>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include "web_page_hosts.h"
#include "web_page_services.h"
#include "web_view_utils.h"

using namespace Qt::StringLiterals;

namespace {

// A query value as a page decodes it: "&", "#", "=", "+", ";", "%", spaces and non-ASCII are
// escaped; what a query may hold as it is (":", "/", "@", "?") is left readable.
QString queryComponent(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value, QByteArrayLiteral(":/@?!$'()*,")));
}

}  // namespace

namespace UrlUtils {

QString chartPageUrl(const QString& fragmentPath) {
  return WebPageHosts::webConsoleOrigin() + u"/subs/vncc-mobile-web/chart.html#"_s + fragmentPath;
}

QString electricWeekUrl() { return chartPageUrl(u"/pdu/electric/"_s); }
QString electricDetailUrl() { return chartPageUrl(u"/pdu/electric/log/"_s); }
QString voltageThumbnailUrl() { return chartPageUrl(u"/pdu/voltage/"_s); }
QString voltageLogUrl() { return chartPageUrl(u"/pdu/voltage/log/"_s); }

QCoro::Task<QString> urlHandler(QString baseUrl, const QWidget* context, std::optional<int> index, QString sn,
                                QString theme) {
  QPointer<const QWidget> where(context);
  const QString base = std::move(baseUrl);
  const QString themeValue = std::move(theme);
  const QString serial = std::move(sn);
  QString url = co_await WebViewUtils::getCommonUrlAsync(base, where.data(), themeValue);
  QString token;
  const WebPageServices& services = WebPageServices::instance();
  if (services.accessToken) token = co_await services.accessToken();
  url += u"&sn="_s + queryComponent(serial);
  url += u"&token="_s + queryComponent(token);
  if (index) url += u"&index="_s + QString::number(*index);
  co_return url;
}

}  // namespace UrlUtils
