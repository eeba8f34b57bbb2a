#pragma once

#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <memory>

#include <qcoro/qcorotask.h>

#include "webview_option.h"

class BaseState;
class IWebviewPlatform;
class PexaWebPageContainer;
class WebViewController;

// "My Benefits" ("/myWelfare"): the client pages' benefits in a handset page with the app's
// header; back leaves the tool view inside the page first.
class MyWelfarePage final : public QWidget {
  Q_OBJECT

 public:
  static constexpr char16_t kTrackPosition[] = u"mywelfare_page";

  explicit MyWelfarePage(QWidget* parent = nullptr);
  ~MyWelfarePage() override;

  static QString address();
  std::shared_ptr<WebViewController> controller() const;
  PexaWebPageContainer* container() const { return _container; }
  IWebviewPlatform* webview() const { return _view; }
  void handleEventFromWeb(const QJsonObject& message);
  void handleInAppJump(const QJsonObject& message);
  // Back from the tool view, else the page's route pops.
  QCoro::Task<> handleBack();

 private:
  QWidget* buildChildWidget();

  std::unique_ptr<BaseState> _base;
  IWebviewPlatform* _view = nullptr;
  PexaWebPageContainer* _container = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  Q_DISABLE_COPY_MOVE(MyWelfarePage)
};

// "My Orders" ("/myOrder"): the web console's order list; its "pay" goes to the common pay
// handling.
class MyOrderPage final : public QWidget {
  Q_OBJECT

 public:
  explicit MyOrderPage(QWidget* parent = nullptr);
  ~MyOrderPage() override;

  static QString address();
  // Appends the refreshed token ("?token=" or "&token="), then the common parameters.
  static QCoro::Task<RequestContext> upgradeStateInterceptor(QString url, QHash<QString, QString> headers);
  static QString consoleErrorListenerScript();
  std::shared_ptr<WebViewController> controller() const;
  PexaWebPageContainer* container() const { return _container; }
  void handleEventFromWeb(const QJsonObject& message);

 private:
  QWidget* buildChildWidget();

  std::unique_ptr<BaseState> _base;
  IWebviewPlatform* _view = nullptr;
  PexaWebPageContainer* _container = nullptr;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  Q_DISABLE_COPY_MOVE(MyOrderPage)
};
