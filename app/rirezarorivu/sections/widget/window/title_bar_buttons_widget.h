#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class PexaIconButton;
class QHBoxLayout;

// The caption buttons at the right end of a custom title bar, left to right: full screen,
// minimise, maximise or restore, close. They act on this engine's window through its window
// management, and tell the multi-window host of full-screen changes by this engine's window id;
// an engine without a numeric window id (the main window) leaves full screen alone.
class TitleBarButtonsWidget final : public QWidget {
  Q_OBJECT

 public:
  enum class Button { fullScreen, minimize, maximize, close };

  struct Options {
    // None: no full-screen button; else the window's full-screen state.
    std::optional<bool> isFullScreen;
    std::optional<bool> showMaximize;
    bool showMinimize = false;
    std::function<void()> onClose;
    std::function<void(bool fullScreen)> onFullScreenChanged;
    // Replaces what the maximise button does in full screen.
    std::function<void()> onExitFullScreen;
    // Runs first; true means handled and the default is skipped.
    std::function<bool()> onMinimize;
    std::function<bool()> onMaximize;
  };

  explicit TitleBarButtonsWidget(Options options, QWidget* parent = nullptr);
  ~TitleBarButtonsWidget() override;

  const Options& options() const { return _options; }
  void setOptions(Options options);

  // The button shown for `button`, none when it is not shown.
  PexaIconButton* button(Button button) const;
  // The shown buttons' tooltip texts, left to right.
  QStringList tooltips() const;
  // The glyph the maximise button shows now (0 when it is not shown).
  int maximizeGlyph() const;

  // The tap handlers, each finished once the window has been told.
  QCoro::Task<> tapFullScreen();
  QCoro::Task<> tapMinimize();
  QCoro::Task<> tapMaximize();
  QCoro::Task<> tapClose();

 protected:
  // QWidget
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void watchWindow();

  Options _options;
  QHBoxLayout* _row = nullptr;
  QPointer<QWidget> _window;
  PexaIconButton* _fullScreen = nullptr;
  PexaIconButton* _minimize = nullptr;
  PexaIconButton* _maximize = nullptr;
  PexaIconButton* _close = nullptr;
  int _maximizeGlyph = 0;
  bool _builtMaximized = false;

  Q_DISABLE_COPY_MOVE(TitleBarButtonsWidget)
};
