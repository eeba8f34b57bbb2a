#pragma once

#include <QtCore/QString>

// Scripts the app runs in its pages.
namespace WebviewScripts {

// Wraps the page's XMLHttpRequest: each request is reported over "WebChannel" as
// "web_http_request" {method, url}, each completed one as "writeLog" (error level from status
// 300) and "web_http_response" {method, url, status, headers}. Bodies and response texts are not
// reported: they carry the forms' passwords and the tokens. Requests to `skipHost` are not
// reported (the page-analytics collector).
QString xhrInterceptor(const QString& tag, const QString& skipHost);
// Cancels the page's context menu.
QString contextMenuBlocker();
// Cancels Ctrl+wheel and keyboard zooming.
QString zoomBlocker();
// Sends target-blank links to the app ("vnrc_framework_openBlankUrl", marking them "is-bind-event")
// and window.open of any target but "_self" ("openUrl" with the absolute address).
QString blankLinkOpener();
// `function("event",<json>)`, the form of every answer to the page.
QString callPageFunction(const QString& function, const QString& event, const QString& json);

}  // namespace WebviewScripts
