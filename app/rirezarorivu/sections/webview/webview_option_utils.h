#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

#include "webview_option.h"

class QWidget;

namespace WebviewOptionUtils {

// The app's user-agent suffix of its pages.
QString userAgentSuffix();

struct Named {
  QList<JavascriptChannel> channels;
  int inputFieldFlag = 0;
  std::shared_ptr<IWebviewEventHandler> eventHandler;
  std::function<void(std::shared_ptr<WebViewController>)> onControllerCreated;
};

// The theme's background, the user-agent suffix, the channels (a default "WebChannel" that drops
// its messages when none are given) and the certificate check of the remote-control settings.
WebViewOption buildWebViewOption(const QWidget* context, const QString& url, Named named);
// The channel "WebChannel": each message decoded as JSON and handed on when it has "event".
JavascriptChannel buildWebChannel(std::function<void(const QJsonObject& message, const QUrl& pageUrl)> handler);

}  // namespace WebviewOptionUtils
