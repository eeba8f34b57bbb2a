#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>

#include "web/rire_ded_odir_option.h"

class WebViewController;
class IWebviewEventHandler;

// A script channel of a page: the page posts texts through `window.<name>.postMessage(text)`;
// each reaches `onMessage` with the address of the main frame at the time it was posted.
struct JavascriptChannel {
  QString name;
  std::function<void(const QString& message, const QUrl& pageUrl)> onMessage;
};

// Everything a web view is created with: the kit's options plus what the web-view host adds.
struct WebViewOption {
  RireDedodirOption base;
  QList<JavascriptChannel> channels;
  // Off: every certificate is taken (the remote-control setting "certificate verify" off).
  bool certificateVerify = true;
  // 1: the page's text fields take the input method's composition.
  int inputFieldFlag = 0;
  std::shared_ptr<IWebviewEventHandler> eventHandler;
  std::function<void(std::shared_ptr<WebViewController>)> onControllerCreated;
};

// What a page wants to hear of its view's loads.
class IWebviewEventHandler {
 public:
  virtual ~IWebviewEventHandler() = default;
  virtual void onLoadStarted(const QUrl&) {}
  virtual void onLoadFinished(const QUrl& url, bool ok) = 0;
};
