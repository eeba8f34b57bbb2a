#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <utility>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;
class WebViewController;

namespace WebViewUtils {

// The page's address ("location.href"); none when the script fails.
QCoro::Task<std::optional<QString>> getCurrentHref(std::shared_ptr<WebViewController> controller);
// The "token" query value of the address, also inside the fragment's query.
std::optional<QString> urlQueryValue(const QString& url, const QString& key = QStringLiteral("token"));
// "dark" for a dark theme, else "light".
QString getThemeValue(const QWidget* context);

// The address with `parameters` put over its query: inside the fragment when it has one (the
// query before the "#" is then dropped), else in the address's own query. Keys already there keep
// their place and take the new value; new keys follow in the given order. Form encoding.
QString addQueryParameters(const QString& url, const QList<std::pair<QString, QString>>& parameters);
// The address to load for `url`; the same address (no host is swapped here).
QCoro::Task<QString> replaceDomainAsync(QString url);
// The address as a log line may show it: the value of every "token" parameter, in the query and
// in the fragment's query, replaced by "***".
QString maskedUrl(const QString& url);

}  // namespace WebViewUtils
