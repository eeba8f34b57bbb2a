#pragma once

#include <QtWidgets/QWidget>

#include <functional>

#include "top_bar_handler_type.h"
#include "bool_value_notifier.h"
#include "window_management.h"

class PexaIconButton;
class QHBoxLayout;

// The main window's caption buttons at the top bar's right end: minimise, maximise or restore
// (while the build shows smart hardware in the settings) and close. A tap first acts on the
// window, then tells the owner which button it was.
class WindowsTopBar final : public QWidget, public vn::toolkit::WindowManagementListener {
  Q_OBJECT

 public:
  struct Options {
    std::function<void(TopBarHandlerType)> onHandler;
  };

  explicit WindowsTopBar(Options options, QWidget* parent = nullptr);
  ~WindowsTopBar() override;

  // Whether the window is maximised, as the window manager last said.
  BoolValueNotifier& maximizedNotifier() { return _maximizedNotifier; }

  PexaIconButton* minimizeButton() const { return _minimize; }
  PexaIconButton* maximizeButton() const { return _maximize; }
  PexaIconButton* closeButton() const { return _close; }
  // The glyph and tooltip the middle button shows now (0 and empty without it).
  int maximizeGlyph() const { return _maximizeGlyph; }
  QString maximizeTooltip() const { return _maximizeTooltip; }

  // WindowManagementListener
  void onWindowMaximize() override;
  void onWindowUnmaximize() override;

 private:
  void buildMaximize();
  PexaIconButton* captionButton(int glyph, double glyphSize, bool isClose, const QString& tooltip,
                                TopBarHandlerType type);
  void tap(TopBarHandlerType type);

  Options _options;
  BoolValueNotifier _maximizedNotifier{false};
  QHBoxLayout* _row = nullptr;
  PexaIconButton* _minimize = nullptr;
  PexaIconButton* _maximize = nullptr;
  PexaIconButton* _close = nullptr;
  int _maximizeGlyph = 0;
  QString _maximizeTooltip;

  Q_DISABLE_COPY_MOVE(WindowsTopBar)
};
