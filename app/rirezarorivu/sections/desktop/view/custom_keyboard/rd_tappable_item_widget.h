#pragma once

#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace vn::kit {
class KitAnimation;
}

// A fixed look of an item: its fill, an optional one-pixel border and the corner radius.
struct RdItemDecoration {
  QColor color;
  std::optional<QColor> borderColor;
  double borderRadius = 0;

  bool operator==(const RdItemDecoration&) const = default;
};

// A pressable box around a content widget: it shrinks to 95 % while a pointer is down and takes
// the pressed fill, reports the pointer and the tap to its owner, and in selection mode toggles a
// selected state that the owner must agree to. Mouse and touch both press it; a tap ends with a
// cancel when a touch is cancelled or the pointer leaves the item while pressed. Look changes
// and the press scale run for 50 ms, ease in and out.
class RdTappableItemWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    bool enabled = true;
    // Told the selected state whenever the item is (re)built, so the content can follow it.
    std::function<void(bool selected)> childBuilder;
    std::function<void()> onPointerDown;
    std::function<void()> onPointerUp;
    // Press and release (or cancel) of a tap; only without `selectable`.
    std::function<void()> onTapDown;
    std::function<void()> onTapUp;
    bool selectable = false;
    bool selected = false;
    // The owner's consent to a new selected state; none refuses.
    std::function<bool(bool selected)> onSelectionChanging;
    std::function<void(bool selected)> onSelectedChanged;
    std::optional<QMargins> margin;
    // Replaces the computed look, except while selected in selection mode.
    std::optional<RdItemDecoration> decoration;
    std::optional<double> borderRadius;             // 8 when none
    std::optional<QColor> backgroundColor;          // white at 0.4 when none
    std::optional<QColor> selectedBackgroundColor;  // the background when none
    std::optional<QColor> pressedColor;             // no pressed fill when none
    std::optional<QColor> selectedBorderColor;      // 0xFF3773F5 when none
    std::optional<double> width;
    std::optional<double> height;
    std::optional<Qt::Alignment> alignment;         // centred when none
  };

  // Takes `child` (may be null) as its content.
  explicit RdTappableItemWidget(Options options, QWidget* child = nullptr, QWidget* parent = nullptr);
  ~RdTappableItemWidget() override;

  // The owner's rebuild: a selection mode left clears the selection, a new `selected` is taken,
  // and disabling a pressed item ends its press (and its tap, with a cancel).
  void setOptions(Options options);
  const Options& options() const { return _options; }

  bool isPressed() const { return _isPressed; }
  bool isSelected() const { return _isSelected; }
  // The look the item is moving to, and the box it paints now (margin applied, scaled).
  RdItemDecoration targetDecoration() const;
  QRectF boxRect() const;
  QWidget* child() const { return _child; }

  // QWidget
  QSize sizeHint() const override;

 protected:
  // QWidget
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void pointerDown();
  void pointerUp();
  void tapDown();
  // Tap up and tap cancel are handled alike.
  void tapEnd();
  void setPressed(bool pressed);
  void restyle(bool animate);
  void placeChild();
  double scale() const;
  QMargins margin() const;

  Options _options;
  QPointer<QWidget> _child;
  bool _isSelected = false;
  bool _isPressed = false;
  bool _tapActive = false;
  RdItemDecoration _from;
  RdItemDecoration _to;
  std::unique_ptr<vn::kit::KitAnimation> _lookAnimation;
  std::unique_ptr<vn::kit::KitAnimation> _pressAnimation;

  Q_DISABLE_COPY_MOVE(RdTappableItemWidget)
};
