#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

// Host addresses as the back end gives them: often without a scheme, sometimes with a port and a
// path. An address without a scheme is HTTPS.
namespace UrlUtils {
QUrl parse(const QString& address);
QString getHost(const QString& address);
}  // namespace UrlUtils
