#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "aliyun_captcha_message.h"

class IWebviewPlatform;
class RireDedOdir2Controller;
namespace vn::toolkit {
class Timer;
}

// The captcha check of a connection held for environment verification: the client pages'
// captcha page in a small web view (the caller sizes it). The outside captcha script reports
// through `window.testInterface` (or `testJsInterface`), which this view puts into the page after
// every load, and through events posted on "WebChannel"; a passed check reaches `onVerified` once
// per new parameter. The common page dispatcher is not used: the page can do nothing else here.
class AliyunCaptchaVerifyWidget final : public QWidget {
  Q_OBJECT

 public:
  using OnVerified = std::function<void(const QString& captchaVerifyParam, const QString& sceneId)>;

  static constexpr int kReinstallDelayMs = 300;
  static constexpr char kLayoutStyleId[] = "__vn_aliyun_captcha_layout_fix";

  AliyunCaptchaVerifyWidget(QString url, OnVerified onVerified, QWidget* parent = nullptr);
  ~AliyunCaptchaVerifyWidget() override;

  const QString& url() const { return _url; }
  // The view shown with another address: the delivery starts over and the page is loaded.
  void setUrl(const QString& url);

  // The caller's rounded corners (0: square).
  void setCornerRadius(qreal radius);

  // One text the page posted on "WebChannel" (the session window's test seam calls it by name).
  Q_INVOKABLE void handleMessage(const QString& text);

  // Defines the interface object unless the page has it (or always, when forced).
  static QString bridgeScript(bool force);
  // Hides every scroll bar of the page, once per document.
  static QString layoutScript();

  bool bridgeInstalled() const { return _bridgeInstalled; }
  bool delivered() const { return _delivery.delivered(); }
  IWebviewPlatform* webview() const { return _webview; }
  std::shared_ptr<RireDedOdir2Controller> controller() const { return _controller; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onPageFinished();
  void runScript(const QString& script);

  QString _url;
  OnVerified _onVerified;
  std::shared_ptr<RireDedOdir2Controller> _controller;
  IWebviewPlatform* _webview = nullptr;
  bool _bridgeInstalled = false;
  qreal _cornerRadius = 0;
  AliyunCaptchaDelivery _delivery;
  std::unique_ptr<vn::toolkit::Timer> _reinstall;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(AliyunCaptchaVerifyWidget)
};
