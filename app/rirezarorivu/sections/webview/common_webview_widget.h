#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "webview_page_loading.h"

class BaseState;
class CommonWebviewWidget;
class IWebviewPlatform;
class WebViewController;

// Lets the owner of a CommonWebviewWidget reach the web-view controller inside it.
class CommonWebViewPageController final {
 public:
  // None without an attached view or before its controller exists.
  std::shared_ptr<WebViewController> ctrl() const;
  CommonWebviewWidget* state() const { return _state; }

 private:
  friend class CommonWebviewWidget;
  QPointer<CommonWebviewWidget> _state;
};

// The app's general-purpose web view: the address is signed in by the mobile token interceptor,
// the page is covered while it loads, its document title is reported once per change, and its
// bridge events go to the common dispatcher; "close" events pop the page's route.
class CommonWebviewWidget final : public QWidget, public WebviewPageLoadingMixin {
  Q_OBJECT

 public:
  CommonWebviewWidget(QString url, std::shared_ptr<CommonWebViewPageController> pageController,
                      std::function<void(const QString& title)> onTitle, QWidget* parent = nullptr);
  ~CommonWebviewWidget() override;

  std::shared_ptr<WebViewController> controller() const;
  BaseState* base() const { return _base.get(); }
  IWebviewPlatform* webview() const { return _view; }
  WebviewLoadingStack* loadingStack() const { return _stack; }
  const QString& lastTitle() const { return _lastTitle; }

 protected:
  // WebviewPageLoadingMixin
  void loadingRebuild() override;

 private:
  void onPageFinished();
  QCoro::Task<> readTitle();
  void onMessage(const QJsonObject& message);

  QString _url;
  std::shared_ptr<CommonWebViewPageController> _pageController;
  std::function<void(const QString&)> _onTitle;
  std::unique_ptr<BaseState> _base;
  IWebviewPlatform* _view = nullptr;
  WebviewLoadingStack* _stack = nullptr;
  QString _lastTitle;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  Q_DISABLE_COPY_MOVE(CommonWebviewWidget)
};
