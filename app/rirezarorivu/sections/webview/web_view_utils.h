#pragma once

#include <QtCore/QString>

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

}  // namespace WebViewUtils
