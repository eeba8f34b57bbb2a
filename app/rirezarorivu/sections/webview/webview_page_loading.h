#pragma once

#include <QtWidgets/QWidget>

#include <memory>

#include "webview_option.h"

class LoadingWidget;

namespace vn::toolkit {
class Timer;
}

// Whether a page's current navigation is still loading: true at first and again on every page
// start; false 100 ms after the page said its navigation finished, unless another start or
// another finish came in between (the load generation tells them apart).
class WebviewPageLoadingMixin {
 public:
  static constexpr qint64 kLoadedDelayMs = 100;

  WebviewPageLoadingMixin();
  virtual ~WebviewPageLoadingMixin();

  bool isWebviewLoading() const { return _loading; }
  // Meant as the page's event callback: a start counts; everything else is the page's to decide.
  void handleWebviewLoadingEvent(const WebviewEvent& event);
  void onWebviewPageStart();
  // The page's navigation finished and its own finish work is done.
  void scheduleWebviewPageLoaded();

 protected:
  virtual bool loadingMounted() const { return true; }
  // The page builds again with the new loading flag.
  virtual void loadingRebuild() = 0;

 private:
  bool _loading = true;
  quint64 _generation = 0;
  std::unique_ptr<vn::toolkit::Timer> _timer;
};

// The page's web view under a cover in the page background with a spinner while loading; the
// view stays in place underneath, so it keeps loading.
class WebviewLoadingStack final : public QWidget {
  Q_OBJECT

 public:
  WebviewLoadingStack(bool loading, QWidget* webview, QWidget* parent = nullptr);
  ~WebviewLoadingStack() override;

  void setLoading(bool loading);
  bool isLoading() const { return _loading; }
  QWidget* webview() const { return _webview; }
  QWidget* cover() const { return _cover; }
  LoadingWidget* spinner() const { return _spinner; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool _loading = true;
  QWidget* _webview = nullptr;
  QWidget* _cover = nullptr;
  LoadingWidget* _spinner = nullptr;
};
