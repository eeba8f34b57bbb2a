/*
 * Shows a panel in an overlay entry beside an anchor widget and ties its lifetime to a fade. The
 * controller and the popover point at each other, and each clears the other's pointer when it is
 * destroyed. Opening inserts a new entry and runs the animation forward; closing only runs it
 * back, and the animation callback takes the panel out once the value is 0 and no run is active.
 * Layout measures the panel first, then lets the position delegate place it and report any shift.
 */
#include "pexa_popover.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <cmath>

#include "kit/kit_animation.h"
#include "kit/kit_paint.h"
#include "kit/kit_theme.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "popover/pop_hide_mixin.h"
#include "popover/popover_position_delegate.h"

namespace {

constexpr double kPopoverMargin = 12;
constexpr double kPopoverMaxWidth = 320;
constexpr int kPopoverFadeMs = 250;

QEasingCurve popoverFadeCurve() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  // Both ends of the curve are flat, since its control points lie at heights 0 and 1, so the fade
  // starts and stops gently.
  curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
  return curve;
}

// The panel: the caller's content on the configured decoration, at most 320 wide; a press on it is
// inside every tap region of the controller's group.
class PopOverlayPanel final : public QWidget {
 public:
  PopOverlayPanel(QWidget* parent, PopoverController& controller, const PexaPopover::ContentBuilder& builder,
                  DecorationConfig config)
      : QWidget(parent), _config(std::move(config)) {
    setFont(vn::kit::font(this, 14));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (builder) {
      // A missing builder or a null result leaves an empty panel instead of failing.
      if (QWidget* content = builder(this, controller)) layout->addWidget(content);
    }
    setMaximumWidth(int(kPopoverMaxWidth));
    new vn::kit::TapRegion(this, vn::kit::TapRegion::groupOf(&controller));
    redeclare();
  }

  vn::kit::KitBoxDecoration decoration() const {
    return defaultDecorationBuilder({vn::kit::isDark(this), _config});
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const vn::kit::KitBoxDecoration look = decoration();
    vn::kit::fillRoundedRect(painter, QRectF(rect()), look.radius, look.color.value_or(Qt::transparent));
  }
  void changeEvent(QEvent* event) override {
    // Painting reads the look afresh, but the declared shadows would keep the outline colour of
    // the previous light or dark mode.
    if (event->type() == QEvent::PaletteChange) redeclare();
    QWidget::changeEvent(event);
  }

 private:
  void redeclare() {
    const vn::kit::KitBoxDecoration look = decoration();
    vn::kit::OverlayEntry::declareShadows(this, look.shadows, look.radius);
  }

  DecorationConfig _config;
};

}  // namespace

vn::kit::KitBoxDecoration defaultDecorationBuilder(const PopoverDecoration& decoration) {
  vn::kit::KitBoxDecoration look;
  look.color = decoration.config.color;
  look.radius = 6;
  // The outline is a shadow without offset or blur that spreads half a pixel. The second one is
  // black at about 10 percent (26 of 255), moved 2 down.
  look.shadows = {{decoration.isDark ? QColor(0xFF414243) : QColor(0xFFE4E7ED), {0, 0}, 0, 0.5},
                  {QColor(0, 0, 0, 26), {0, 2}, 6, 0}};
  return look;
}

PopoverController::~PopoverController() {
  // The popover holds a plain pointer to its controller, so it must be cleared here; `_open` and
  // the popover's destructor both test it for null.
  if (_state) _state->_options.controller = nullptr;
}

void PopoverController::open() {
  if (_state) _state->_open();
}

void PopoverController::close() {
  if (_state) _state->_close();
}

bool PopoverController::isOpen() const { return _state && _state->_isOpen(); }

PexaPopover::PexaPopover(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (_options.child != nullptr) layout->addWidget(_options.child);
  // Attaching replaces whichever popover the controller pointed at before.
  if (_options.controller != nullptr) _options.controller->_state = this;
  _controller = std::make_unique<vn::kit::KitAnimation>(kPopoverFadeMs, popoverFadeCurve(), [this] {
    // The entry's opacity follows the curved value, while the end of the fade is tested on the raw
    // one.
    if (_entry) _entry->setOpacity(_controller->curved());
    // The closing fade has reached its start: the panel goes.
    if (!_controller->isRunning() && _controller->value() == 0.0) removePanel();
  });
  _hideMixin = new PopHideMixin(this, [this] { _close(); });
}

PexaPopover::~PexaPopover() {
  *_alive = false;
  // No fade can run any more: the panel goes at once.
  removePanel();
  // The controller may have been attached to another popover since, and that link must survive.
  if (_options.controller != nullptr && _options.controller->_state == this) _options.controller->_state = nullptr;
}

QWidget* PexaPopover::panel() const { return _entry ? _entry->widget() : nullptr; }

double PexaPopover::fade() const { return _controller->curved(); }

bool PexaPopover::_isOpen() const { return _entry && _entry->isInserted(); }

void PexaPopover::_open() {
  // During the closing fade the entry is still inserted, so a call then changes nothing and the
  // fade runs on to its end.
  if (_isOpen()) return;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::of(this);
  if (overlay == nullptr || _options.controller == nullptr) return;
  // The anchor may have been put into a scroll area since it was made; this also records the offset.
  _hideMixin->didChangeDependencies();
  _entry = std::make_unique<vn::kit::OverlayEntry>([this](QWidget* parent) { return buildPanel(parent); });
  _entry->setLayout([this](const QSize& size, QWidget* panel) { return layoutPanel(size, panel); });
  _entry->trackGeometryOf(this);
  // Set before the insert, so that the panel does not appear at full opacity ahead of the first
  // fade step.
  _entry->setOpacity(_controller->curved());
  overlay->insert(*_entry);
  _controller->forward();
}

void PexaPopover::_close() {
  if (!_isOpen()) return;
  // Not faded in at all yet: there is nothing to fade out.
  if (_controller->value() == 0.0) {
    // The panel is not removed here directly; that is left to the animation callback, as at the
    // end of a normal fade.
    _controller->setValue(0.0);
    return;
  }
  _controller->reverse();
}

void PexaPopover::removePanel() {
  if (!_entry) return;
  // Released after the current event: this may run inside the fade's own tick.
  _entry->remove();
}

QWidget* PexaPopover::buildPanel(QWidget* parent) {
  return new PopOverlayPanel(parent, *_options.controller, _options.contentBuilder, _options.decoration);
}

QRect PexaPopover::layoutPanel(const QSize& overlaySize, QWidget* panel) {
  // The narrowest limit wins: a hint of 400 in an overlay 300 wide gives 300, and in one 1000 wide
  // gives 320.
  const int width = std::min({panel->sizeHint().width(), int(kPopoverMaxWidth), overlaySize.width()});
  // Wrapping content grows taller as it narrows, so the height is asked for the width just chosen.
  const int height = panel->hasHeightForWidth() ? panel->heightForWidth(width) : panel->sizeHint().height();
  const QSize size(std::max(0, width), std::max(0, height));
  const std::optional<QRect> anchor = vn::kit::rectIn(this, panel->parentWidget());
  // Without an anchor rectangle the panel keeps its size and goes to the overlay's top-left
  // corner.
  if (!anchor) return QRect(QPoint(), size);
  PopoverPositionDelegate delegate;
  // The delegate takes the anchor's centre: x 100 with width 40 gives 120.
  delegate.anchor = QPointF(anchor->x() + anchor->width() / 2.0, anchor->y() + anchor->height() / 2.0);
  delegate.anchorSize = QSizeF(anchor->size());
  delegate.placement = Placement::topEnd;
  delegate.margin = kPopoverMargin;
  // The flag's only owner is the popover, so a report that arrives after its destruction finds the
  // weak pointer expired and touches no member.
  delegate.onPlacementShift = [this, alive = std::weak_ptr<bool>(_alive)](const PlacementShift& shift) {
    if (alive.expired()) return;
    _effectPlacement = shift.placement;
    _lastX = shift.x;
    // The look does not depend on the report; the anchor is unchanged, so no new layout follows.
    if (QWidget* shown = this->panel()) shown->update();
  };
  const QPointF at = delegate.getPositionForChild(QSizeF(overlaySize), QSizeF(size));
  return QRect(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), size);
}
