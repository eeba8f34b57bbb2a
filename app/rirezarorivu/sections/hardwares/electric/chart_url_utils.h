#pragma once

#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// The addresses of the back end's chart pages that the electricity and voltage views host.
namespace UrlUtils {

// The chart page on the web console with one of its fragments: "#/pdu/electric/",
// "#/pdu/electric/log/", "#/pdu/voltage/" or "#/pdu/voltage/log/".
QString chartPageUrl(const QString& fragmentPath);
QString electricWeekUrl();
QString electricDetailUrl();
QString voltageThumbnailUrl();
QString voltageLogUrl();

// `baseUrl` with "theme" and "lang" in the fragment's query, then "sn", the account's access
// token ("" without one) and, when given, "index". The serial number and the token are encoded as
// query components: a serial number holding "&" or "#" would otherwise rewrite the page's
// parameters. The result carries the token: log it only through WebViewUtils::maskedUrl.
QCoro::Task<QString> urlHandler(QString baseUrl, const QWidget* context, std::optional<int> index, QString sn,
                                QString theme);

}  // namespace UrlUtils
