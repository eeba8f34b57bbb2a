#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <optional>

#include "webview_option.h"

class QWidget;

namespace WebviewOptionUtils {

// The app's user-agent suffix of its pages.
QString userAgentSuffix();

// The named arguments of buildWebViewOption.
struct Named {
  std::optional<QColor> backgroundColor;
  // Called with the controller once the view is made (callEventHandler).
  std::function<void(std::shared_ptr<RireDedOdir2Controller>)> onControllerCreated;
  bool enableThemeLoadingCover = true;
  std::optional<WebviewEventHandlerFactory> eventHandler;
  int hasInputField = 0;
  QList<JavascriptChannel> channels;
  QList<RequestInterceptor> requestInterceptors;
  std::function<bool(const QString& url)> shouldOpenInDefaultBrowser;
};

// Every page's option: the cover's process-wide switches (on or off, 300 ms in the dark theme),
// certificate errors ignored when the remote-control settings check no certificates, the given
// channels or else "WebChannel" to the common page router, the theme's window background, the
// app's user agent, the standard navigation handler unless one is given, and the certificate
// prompt. No proxy: only the runtime check's probe carries one.
WebViewOption buildWebViewOption(const QWidget* context, const QString& url, Named named = {});
// The channel "WebChannel": each message decoded as JSON and handed on when it is an object with
// "event"; anything else is dropped.
JavascriptChannel buildWebChannel(std::function<void(const QJsonObject& message, const QUrl& pageUrl)> handler);

}  // namespace WebviewOptionUtils

// The dark theme's wait between a page's finish and lifting its cover.
qint64 kWebviewThemeCoverRevealDelayOf(const QWidget* context);
