#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "web_page_events.h"

class QWidget;

// The toolkit page's signed-in address: "/app.html#/" of the client pages with theme and lang,
// then "userid", the optional "target", the Base64 "clientData" (client, device, theme and the
// account's token) and "showMarketAdv".
namespace ToolkitUtils {

inline constexpr char16_t kBasePath[] = u"/app.html#/";

QString baseUrl();
// The signed-in account's user id ("" when none).
QString getCurrentUserId();
// No context: the engine's root page.
QCoro::Task<QString> urlHandler(QString base, const QWidget* context = nullptr,
                                std::optional<ToolkitPageUrlParams> params = std::nullopt);
// The theme value of the last toolkit address ("light" before the first).
QString lastTheme();
// Set when the local service's data has been synchronised; the toolkit reloads once.
bool reloadRequested();
void setReloadRequested(bool requested);

}  // namespace ToolkitUtils
