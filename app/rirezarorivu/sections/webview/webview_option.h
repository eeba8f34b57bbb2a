#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "web/rire_ded_odir_option.h"

class RireDedOdir2Controller;
class IWebviewEventHandler;

// A script channel of a page. Every channel of a view hears every text the page posts through
// `window.WebChannel.postMessage` (or `window.messageHandlers.WebChannel.postMessage`), whatever
// its name; the second argument is the main frame's address when the text was posted, so that a
// page of another origin can be told apart.
struct JavascriptChannel {
  QString name;
  std::function<void(const QString& message, const QUrl& pageUrl)> onMessage;
};

// What a request interceptor hands on: the address to load and headers, which a view given only
// the address never sends.
struct RequestContext {
  QString url;
  QHash<QString, QString> headers;
};
using RequestInterceptor = std::function<QCoro::Task<RequestContext>(QString url, QHash<QString, QString> headers)>;

// The seven kinds of page event; this host raises start, finish and httpError.
enum class WebviewEventType { start, progress, redirect, finish, httpError, urlChange, scriptError };

struct WebViewHttpResponseError {
  QString message;
};

struct WebviewEventContext {
  std::optional<QString> url;
  std::optional<WebViewHttpResponseError> error;
};

struct WebviewEvent {
  WebviewEventType type = WebviewEventType::start;
  WebviewEventContext context;
};

// What a page wants to hear of its view's navigations.
class IWebviewEventHandler {
 public:
  virtual ~IWebviewEventHandler() = default;
  virtual void onWebviewEvent(const WebviewEvent& event) = 0;
};

using WebviewEventHandlerFactory =
    std::function<std::shared_ptr<IWebviewEventHandler>(const std::shared_ptr<RireDedOdir2Controller>& controller)>;

// Everything a web view is created with. One option is shared by the view, its controller and its
// theme cover, and the view writes `ignoreCertificateErrors` into it after the user chose to go on.
struct WebViewOption {
  // Address, user-agent suffix ("rirededodir/1.0.1" for the app's pages) and background colour.
  RireDedodirOption base;
  std::optional<WebviewEventHandlerFactory> eventHandler;
  QList<JavascriptChannel> channels;
  QList<RequestInterceptor> requestInterceptors;
  // "socks5://" in front for a SOCKS5 proxy; a proxy needs a host and a port other than 0.
  std::optional<QString> proxyHost;
  int proxyPort = 0;
  // Asked for each navigation the page starts in its main frame; true opens the address in the
  // system browser (http and https only) and keeps the page.
  std::function<bool(const QString& url)> shouldOpenInDefaultBrowser;
  std::function<void(std::shared_ptr<RireDedOdir2Controller>)> onControllerCreated;
  bool enableDevTools = true;
  // 1: the page's text fields take the input method's composition.
  int hasInputField = 0;
  bool ignoreCertificateErrors = false;
  // Asked when a page's certificate is refused; true lets it load.
  std::function<QCoro::Task<bool>(QString url)> onCertificateError;

  bool hasProxy() const { return proxyHost && !proxyHost->isEmpty() && proxyPort != 0; }
};
