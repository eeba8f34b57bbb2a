#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

#include "webview_option.h"

// The load-event handler of the app's pages: after every finished load it injects the request
// reporter tagged with the page's name, the blank-link opener and the zoom blocker, then calls
// the page's own callback.
class BaseWebviewEventHandler final : public IWebviewEventHandler {
 public:
  BaseWebviewEventHandler(std::function<std::shared_ptr<WebViewController>()> controller,
                          std::function<void(const QUrl& url)> onFinish, QString name);

  void onLoadFinished(const QUrl& url, bool ok) override;

  // The host whose requests the reporter leaves out (a setting).
  static QString analyticsHost();

 private:
  std::function<std::shared_ptr<WebViewController>()> _controller;
  std::function<void(const QUrl&)> _onFinish;
  QString _name;
};
