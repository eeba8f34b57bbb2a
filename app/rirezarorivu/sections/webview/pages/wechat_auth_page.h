#pragma once

#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class IWebviewPlatform;
class QStackedLayout;
class RireDedOdir2Controller;

// The WeChat QR login page shown through the product API host ("/qrcode/link"), styled to the
// app's theme by a style sheet handed over as a data address. WeChat's login ends in a redirect
// to the product API host's "/qrcode/wechat?code=…&state=…"; the page watches its view's
// navigations for it and hands code and state to its caller once. Only that exact page counts
// (https, the product API host and port, that path): another site's address that merely holds
// those words could otherwise hand its own code in and bind its WeChat user to the account.
class WechatAuthPage final : public QWidget {
  Q_OBJECT

 public:
  using OnCode = std::function<void(const QString& code, const QString& state)>;
  using OnError = std::function<void(const QString& message)>;

  static constexpr int kTopSpace = 20;

  WechatAuthPage(QString userId, OnCode onCode, OnError onError, QWidget* parent = nullptr);
  ~WechatAuthPage() override;

  // "/qrcode/link?type=wechatweb&userid=…&href=data:text/css;base64,…" with the common page
  // parameters, on the product API host.
  static QString address(const QString& userId, bool dark, const QWidget* context = nullptr);
  // The style sheet of the QR page for the theme.
  static QString styleSheet(bool dark);
  // The redirect that carries WeChat's answer.
  static bool isRedirect(const QUrl& url);

  // A navigation of the view to `url` (other than a finished page).
  void onNavigation(const QString& url);

  const QString& url() const { return _url; }
  IWebviewPlatform* webview() const { return _webview; }
  bool reported() const { return _reported; }

 private:
  QString _url;
  OnCode _onCode;
  OnError _onError;
  IWebviewPlatform* _webview = nullptr;
  std::shared_ptr<RireDedOdir2Controller> _controller;
  bool _reported = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(WechatAuthPage)
};
