#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "web_tab_page.h"
#include "webview_option.h"

class CancellableDelayed;
class LoadingWidget;
class WebViewController;

// One web page of an account or settings screen: a centred spinner until the web view exists,
// then the view, kept transparent under the spinner until 100 ms after the page has finished
// loading when `covered` (a page that never finishes stays covered). Messages whose event contains
// "close" pop the page's route; the rest go to `onMessage`, else the common dispatcher.
class CoveredWebPage final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString webViewId;
    QString visibilityKey;
    bool covered = true;
    QList<RequestInterceptor> requestInterceptors;
    // What closing does; none pops the route of the page.
    std::function<void()> onClose;
    std::function<void(const QString& event, const QJsonObject& message)> onMessage;
    // The UI language changed.
    std::function<void()> onLanguage;
  };

  CoveredWebPage(Options options, QWidget* parent = nullptr);
  ~CoveredWebPage() override;

  // Builds the view for the address the task yields (none: the spinner stays).
  void start(QCoro::Task<QString> address);
  BaseState& base() const { return *_base; }
  std::shared_ptr<WebViewController> controller() const;
  QWidget* webview() const;
  LoadingWidget* spinner() const { return _spinner; }
  bool isLoaded() const { return _loaded; }
  void setLoaded(bool loaded);
  void close();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  QCoro::Task<> build(QCoro::Task<QString> address);
  void layoutChildren();

  Options _options;
  std::unique_ptr<PageBaseState> _base;
  std::unique_ptr<CancellableDelayed> _delayed;
  LoadingWidget* _spinner = nullptr;
  QPointer<QWidget> _view;
  bool _loaded = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
