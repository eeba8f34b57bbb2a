#pragma once

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "kit/kit_paint.h"
#include "popover/placement.h"

class PexaPopover;
class PopHideMixin;

namespace vn::kit {
class KitAnimation;
class OverlayEntry;
}  // namespace vn::kit
// What the caller of PexaPopover gives the panel: its background and corner radius.
struct DecorationConfig {
  QColor color;
  double radius = 6;
};

// What a decoration builder receives.
struct PopoverDecoration {
  bool isDark = false;
  DecorationConfig config;
};

// The panel's look: the configured colour, radius 6, a half-pixel outline and a soft shadow.
vn::kit::KitBoxDecoration defaultDecorationBuilder(const PopoverDecoration& decoration);

// The handle through which a screen opens and closes one PexaPopover. Without a popover attached
// the three do nothing (isOpen is false).
class PopoverController final {
 public:
  PopoverController() = default;
  ~PopoverController();

  // Shows the panel with its opening fade when it is not shown.
  void open();
  // Runs the closing fade when the panel is shown.
  void close();
  // The panel is shown, the closing fade included.
  bool isOpen() const;
  PexaPopover* attached() const { return _state; }

 private:
  friend class PexaPopover;
  QPointer<PexaPopover> _state;

  Q_DISABLE_COPY_MOVE(PopoverController)
};

// An anchor shown in place with a panel that its controller opens next to it, placed by
// PopoverPositionDelegate (preferred topEnd, 12 away, at most 320 wide), fading in and out in
// 250 ms. The panel closes by itself (PopHideMixin) when the scroll area holding the anchor scrolls
// away from where it was when the panel opened, and when the window is resized or moved.
class PexaPopover final : public QWidget {
  Q_OBJECT

 public:
  using ContentBuilder = std::function<QWidget*(QWidget* parent, PopoverController& controller)>;

  struct Options {
    // The anchor; the popover takes it over.
    QWidget* child = nullptr;
    // Not owned; it must outlive the popover or be destroyed first.
    PopoverController* controller = nullptr;
    ContentBuilder contentBuilder;
    DecorationConfig decoration;
    // The top bar's values, which the panel always uses.
    Placement placement = Placement::topEnd;
    double maxWidth = 320;
    int duration = 250;
    int reverseDuration = 250;
  };

  explicit PexaPopover(Options options, QWidget* parent = nullptr);
  ~PexaPopover() override;

  // The panel's entry widget while shown.
  QWidget* panel() const;
  // What the last placement report said (topEnd and 0 before any).
  Placement effectPlacement() const { return _effectPlacement; }
  double lastShiftX() const { return _lastX; }
  double fade() const;

 private:
  friend class PopoverController;

  void _open();
  void _close();
  bool _isOpen() const;
  void removePanel();
  QWidget* buildPanel(QWidget* parent);
  QRect layoutPanel(const QSize& overlaySize, QWidget* panel);

  Options _options;
  std::unique_ptr<vn::kit::OverlayEntry> _entry;
  std::unique_ptr<vn::kit::KitAnimation> _controller;
  PopHideMixin* _hideMixin = nullptr;
  Placement _effectPlacement = Placement::topEnd;
  double _lastX = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(PexaPopover)
};
