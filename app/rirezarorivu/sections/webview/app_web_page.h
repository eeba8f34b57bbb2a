#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class CommonWebviewWidget;
class CommonWebViewPageController;
class PexaWebPageContainer;

// The page a web page's "inAppJump" opens inside the app: an optional native header with the
// page's title (the product's name until the page has one) above a CommonWebviewWidget.
class AppWebPage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr char16_t kPageName[] = u"app_web_page";

  AppWebPage(QString url, bool showNativeHeader, bool isApp, QWidget* parent = nullptr);
  ~AppWebPage() override;

  // Pushes the page, as "app_web_page", on the context's router (the root page's without one).
  static void open(const QString& url, bool showNativeHeader, bool isApp, QWidget* context);

  // The page built again with `url`: another address is loaded by the existing view.
  void setUrl(const QString& url);
  const QString& url() const { return _url; }
  const QString& title() const { return _title; }
  bool showsNativeHeader() const { return _showNativeHeader; }
  PexaWebPageContainer* container() const { return _container; }
  CommonWebviewWidget* webview() const { return _webview; }
  const std::shared_ptr<CommonWebViewPageController>& pageController() const { return _pageController; }

 private:
  QString _url;
  bool _showNativeHeader = true;
  bool _isApp = false;
  QString _title;
  std::shared_ptr<CommonWebViewPageController> _pageController;
  PexaWebPageContainer* _container = nullptr;
  CommonWebviewWidget* _webview = nullptr;
  Q_DISABLE_COPY_MOVE(AppWebPage)
};
