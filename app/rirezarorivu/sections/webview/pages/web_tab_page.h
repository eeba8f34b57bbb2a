#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "base_state.h"
#include "destination_handler_type.h"
#include "webview_option_utils.h"

class QStackedLayout;
class WebViewController;

// BaseState with the page's language hook.
class PageBaseState final : public BaseState {
 public:
  using BaseState::BaseState;
  std::function<void()> languageChanged;
  void updateLanguage() override {
    if (languageChanged) languageChanged();
  }
};

// One web page that is a destination of the main window: it builds its option and a new web view
// each time its destination becomes active, shows a waiting display meanwhile ("Error: " and the
// error when the address fails), and shows nothing while another destination is active, when
// the base releases the view after the frame. Pages say what their address is, how their option
// differs and what their own bridge events do.
class WebTabPage : public QWidget {
  Q_OBJECT

 public:
  ~WebTabPage() override;

  BaseState& base() const { return *_base; }
  std::shared_ptr<WebViewController> controller() const { return _base->controller(); }
  QWidget* webview() const { return _base->webview(); }
  // Web views made so far (one per activation).
  int viewsCreated() const { return _viewsCreated; }
  DestinationHandlerType tabType() const { return _type; }
  // The content shown now: the view, the waiting display, the error, or the empty box.
  QWidget* shownContent() const { return _shown; }

  // Loads `url` into the controller when there is one; false without.
  bool loadIntoController(const QString& url);
  bool reloadController();

 Q_SIGNALS:
  void webviewCreated();
  // A page of the view finished loading (pages that pass their own finish handling).
  void pageFinished();

 protected:
  WebTabPage(QString webViewId, DestinationHandlerType type, QString visibilityKey, QWidget* parent);
  // Called by the subclass's constructor once it can answer the virtuals below.
  void startPage();
  void endPage();

  // The address the new view opens with; throw to show "Error: ".
  virtual QCoro::Task<QString> optionAddress() = 0;
  // Channels, interceptors, event handler and browser rule of this page.
  virtual void customizeOption(WebviewOptionUtils::Named& named) { Q_UNUSED(named); }
  // A bridge message whose event does not contain "close" (those pop the route).
  virtual void onPageMessage(const QString& event, const QJsonObject& message) = 0;
  virtual void onTabActivated() {}
  virtual void onLanguageChanged() {}
  // Shown while the option is pending: a centred spinner unless a page shows something else.
  virtual QWidget* makeWaitingDisplay();
  // The standard handler (controller kept) with `onFinish`.
  WebviewEventHandlerFactory eventHandlerWith(std::function<void(const QUrl& url)> onFinish);
  // Pops the page's route while mounted.
  void closeWebView();

 private:
  void build();
  QWidget* buildActive(bool becameActive);
  QCoro::Task<> createView(int generation);
  void show(QWidget* content);

  std::unique_ptr<PageBaseState> _base;
  DestinationHandlerType _type;
  QString _visibilityKey;
  QStackedLayout* _stack = nullptr;
  QPointer<QWidget> _shown;
  QPointer<QWidget> _waiting;
  int _generation = 0;
  int _viewsCreated = 0;
  bool _started = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
