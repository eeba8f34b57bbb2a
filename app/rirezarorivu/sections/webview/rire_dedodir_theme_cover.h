#pragma once

#include <QtCore/QObject>
#include <QtGui/QColor>

#include <memory>
#include <optional>

#include "rire_dedodir_webview.h"

class LoadingWidget;
class RireDedodirWebView;

namespace vn::toolkit {
class Timer;
}

// Keeps a web view behind a panel in its background colour from the moment it is made until its
// page finished loading (plus revealDelay), at most revealTimeout after it began holding, with a
// spinner once the wait passes showIndicatorAfter: the browser's white first paint never flashes
// in the dark theme. Every buildWebViewOption sets the process-wide values.
class RireDedodirThemeCover final {
 public:
  RireDedodirThemeCover() = delete;

  static inline bool enabled = true;
  static inline qint64 revealDelayMs = 0;
  static inline qint64 revealTimeoutMs = 3000;
  static inline qint64 showIndicatorAfterMs = 200;
  static inline QColor indicatorColor = QColor::fromRgba(0xFF3773F5);

  // When enabled: a cover for the option, which then holds on the controller's creation and on
  // each page start and lifts on each finish or error.
  static void attachThemeLoadingCover(const std::shared_ptr<WebViewOption>& option);
  static std::shared_ptr<class ThemeLoadingCoverController> coverForOption(const std::shared_ptr<WebViewOption>& option);
};

// The cover of one web view. States: shown (not lifted) -> holding (after hold) -> lifted (on
// the reveal of the current generation) -> holding again on the next start; disposed ignores all.
class ThemeLoadingCoverController final : public QObject {
  Q_OBJECT

 public:
  ThemeLoadingCoverController();
  ~ThemeLoadingCoverController() override;

  void hold();
  void scheduleReveal();
  void dispose();

  bool isLifted() const { return _lifted; }
  bool isSpinnerShown() const { return _spinner; }
  bool isHolding() const { return _holding; }
  bool isDisposed() const { return _disposed; }

 Q_SIGNALS:
  void liftedChanged(bool lifted);
  void spinnerChanged(bool shown);

 private:
  void _reveal(quint64 generation);
  void setLifted(bool lifted);
  void setSpinner(bool shown);

  bool _lifted = false;
  bool _spinner = false;
  quint64 _generation = 0;
  std::unique_ptr<vn::toolkit::Timer> _revealTimer;
  std::unique_ptr<vn::toolkit::Timer> _spinnerTimer;
  std::optional<qint64> _deadline;
  bool _disposed = false;
  bool _holding = false;
};

// The web view with its cover over it: the panel takes pointer input while it covers and is gone
// once lifted.
class ThemeCoverWebview final : public IWebviewPlatform {
  Q_OBJECT

 public:
  ThemeCoverWebview(std::shared_ptr<WebViewOption> option, RireDedodirWebView* inner, QWidget* parent = nullptr);
  ~ThemeCoverWebview() override;

  std::shared_ptr<RireDedOdir2Controller> getController() const override;
  std::shared_ptr<RireDedOdir2Controller> currentController() const override;
  void webview_dispose() override;

  RireDedodirWebView* inner() const { return _inner; }
  // The panel over the view, and its spinner (tests, screens).
  QWidget* panel() const { return _panel; }
  LoadingWidget* spinner() const { return _spinner; }

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();

  std::shared_ptr<WebViewOption> _option;
  std::shared_ptr<ThemeLoadingCoverController> _cover;
  RireDedodirWebView* _inner = nullptr;
  QWidget* _panel = nullptr;
  LoadingWidget* _spinner = nullptr;
};
