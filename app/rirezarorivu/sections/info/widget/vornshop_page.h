#pragma once

#include <QtWidgets/QWidget>

#include <memory>

#include "webview_page_loading.h"

class BaseState;
class IWebviewPlatform;
class PexaWebPageContainer;
class WebViewController;

// "/vornshop": the shop's client experience page under a "Vornshop" header, opened through the
// account site's token sign-in. A loading cover stays until 100 ms after the latest navigation
// finished; the page's bridge messages are not handled.
class VornShopPage final : public QWidget, public WebviewPageLoadingMixin {
  Q_OBJECT

 public:
  explicit VornShopPage(QWidget* parent = nullptr);
  ~VornShopPage() override;

  // The client pages' host with [account_centre] shop_experience_path.
  static QString experienceAddress();
  // The account site's token sign-in wrapping experienceAddress().
  static QString address();
  std::shared_ptr<WebViewController> controller() const;
  PexaWebPageContainer* container() const { return _container; }
  WebviewLoadingStack* stack() const { return _stack; }

 protected:
  // WebviewPageLoadingMixin
  bool loadingMounted() const override { return _alive != nullptr; }
  void loadingRebuild() override;

 private:
  QWidget* buildWebview();

  std::unique_ptr<BaseState> _base;
  IWebviewPlatform* _view = nullptr;
  WebviewLoadingStack* _stack = nullptr;
  PexaWebPageContainer* _container = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  Q_DISABLE_COPY_MOVE(VornShopPage)
};
