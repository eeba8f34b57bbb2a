#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "webview_option.h"

class WebViewController;

// The navigation handler of the app's pages: after each finished navigation it runs, without
// waiting, the request reporter tagged with the page's name (with a tag only), the link script
// and the zoom lock, then the finish callback (with the address, which is empty when the view
// reported none); every other event goes to the event callback.
class BaseWebviewEventHandler final : public IWebviewEventHandler {
 public:
  BaseWebviewEventHandler(std::weak_ptr<WebViewController> controller, std::function<void(const QUrl& url)> onFinish,
                          std::function<void(const WebviewEvent& event)> onEvent = {},
                          std::optional<QString> tag = std::nullopt);

  void onWebviewEvent(const WebviewEvent& event) override;
  // The finish handling; also callable directly.
  void handleEventFinish(const QUrl& url = {});

  // The host whose requests the reporter leaves out (a setting).
  static QString analyticsHost();
  // The zoom lock: Ctrl with the wheel, and Ctrl or Meta with plus, equals or minus, do nothing.
  static QString zoomLockScript();

 private:
  std::weak_ptr<WebViewController> _controller;
  std::function<void(const QUrl&)> _onFinish;
  std::function<void(const WebviewEvent&)> _onEvent;
  std::optional<QString> _tag;
};

// A page's factory of the standard handler.
WebviewEventHandlerFactory baseWebviewEventHandlerFactory(std::function<void(const QUrl& url)> onFinish,
                                                          std::function<void(const WebviewEvent& event)> onEvent = {},
                                                          std::optional<QString> tag = std::nullopt);
