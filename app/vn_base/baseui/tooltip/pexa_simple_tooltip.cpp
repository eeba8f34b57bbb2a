/*
 * Runs a hover bubble from the pointer's enter and leave events. Entering raises _generation and
 * queues insertBubble(), which measures the text, places the bubble and hands an OverlayEntry to
 * the overlay; leaving takes the entry away at once. _hovering and _generation together decide
 * whether a queued insertion still counts. A single KitAnimation, made in the constructor, drives
 * the opacity of whichever entry is current.
 */
#include "tooltip/pexa_simple_tooltip.h"

#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <cmath>

#include "k_color.h"
#include "kit/kit_animation.h"
#include "kit/kit_text.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "tooltip/tooltip_box_p.h"

namespace {

constexpr int kBubbleFadeMs = 150;
constexpr int kBubbleMaxLines = 10;

// The cubic Bezier that CSS calls ease-out: quick at first, slowing towards the end.
QEasingCurve bubbleEaseOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
  return curve;
}

// Within the range, or at its start when the range is empty (a bubble larger than the window).
double clampOrZero(double value, double low, double high) { return high < low ? low : std::clamp(value, low, high); }

}  // namespace

PexaSimpleTooltip::PexaSimpleTooltip(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_options.child != nullptr) layout->addWidget(_options.child);
  // The animation is reused from bubble to bubble and removeBubble() does not stop it, so a tick
  // may come when _entry is already empty; hence the check.
  _fade = std::make_unique<vn::kit::KitAnimation>(kBubbleFadeMs, bubbleEaseOut(), [this] {
    if (_entry) _entry->setOpacity(_fade->curved());
  });
}

PexaSimpleTooltip::~PexaSimpleTooltip() { removeBubble(); }

QWidget* PexaSimpleTooltip::bubble() const { return _entry && _entry->isInserted() ? _entry->widget() : nullptr; }

void PexaSimpleTooltip::enterEvent(QEnterEvent* event) {
  _showTooltip();
  QWidget::enterEvent(event);
}

void PexaSimpleTooltip::leaveEvent(QEvent* event) {
  _hideTooltip();
  QWidget::leaveEvent(event);
}

void PexaSimpleTooltip::_showTooltip() {
  _hovering = true;
  // The number tells this hover from later ones. Enter makes it 1 and queues a call with 1, leave
  // makes it 2, a quick second enter makes it 3: the first call then finds _hovering true again,
  // but 1 is not 3, so only the second inserts a bubble.
  const int generation = ++_generation;
  removeBubble();
  // One turn of the loop first, so that the layout is current and a passing pointer shows nothing.
  QMetaObject::invokeMethod(this, [this, generation] { insertBubble(generation); }, Qt::QueuedConnection);
}

void PexaSimpleTooltip::_hideTooltip() {
  _hovering = false;
  ++_generation;
  removeBubble();
}

void PexaSimpleTooltip::removeBubble() {
  // No fade out: the bubble goes at once.
  if (_entry) _entry->remove();
  _entry.reset();
}

void PexaSimpleTooltip::insertBubble(int generation) {
  if (!_hovering || generation != _generation) return;
  QWidget* target = _options.child != nullptr ? _options.child : this;
  // A check that fails here or below ends the attempt for this hover; nothing tries again until
  // the pointer next enters.
  if (!target->isVisible()) return;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::of(_options.overlayContext);
  if (overlay == nullptr) return;
  const std::optional<QRect> box = vn::kit::rectInOverlay(target, overlay);
  if (!box) return;

  const vn::kit::KitTextLook style{.size = 14,
                                    .color = _options.isDark ? KColor::darkText1() : QColor(0xFF1A1A1A),
                                    .height = 1.375};
  const double lineHeight = style.lineHeight(this);
  const vn::kit::TextMeasure measured =
      vn::kit::measureText(style.font(this), lineHeight, _options.message, _options.maxWidth, kBubbleMaxLines,
                           _options.minWidth.value_or(0));
  // The 24 covers the box's side padding of 8 + 8 and leaves 8 pixels to spare; the 8 added to the
  // height is exactly the padding of 4 + 4. A text 100.3 wide gives 101 + 24 = 125.
  const double width = std::ceil(measured.size.width()) + 24;
  const double height = std::ceil(measured.size.height()) + 8;
  const QSize window = overlay->size();
  // Centred on the target, then held inside the window: a target at x 100, 40 wide, with a bubble
  // of 120 gives 100 - 40 = 60, while one at x 10 gives -30, which becomes 0.
  const double left = clampOrZero(box->x() + (box->width() - width) / 2, 0, window.width() - width);
  // Near the upper edge the bubble is held at 0 and not moved below: a target at y 20 with a
  // bubble 30 high gives 20 - 30 - 2 = -12, so 0, and the bubble then covers part of the target.
  const double top = clampOrZero(box->y() - height - 2, 0, window.height() - height);

  const bool dark = _options.isDark;
  const QString message = _options.message;
  const Qt::Alignment align = _options.textAlign;
  // The builder works on copies of the values above and does not reach back into this widget.
  _entry = std::make_unique<vn::kit::OverlayEntry>([=](QWidget* parent) {
    vn::kit::TooltipBox::Options look{
        .background = dark ? QColor(0xFF373739) : QColor(Qt::white),
        .border = dark ? QColor(0xFF484849) : QColor(0xFFE5E6EB),
        .radius = 4,
        .shadows = {{QColor(0, 0, 0, 26), {0, 2}, 4, 0}},
        .padding = {8, 4, 8, 4},
        .text = {.text = message, .style = style, .alignment = align | Qt::AlignVCenter, .maxLines = kBubbleMaxLines},
        .width = int(width),
        .height = int(height)};
    auto* bubble = new vn::kit::TooltipBox(look, parent);
    // The bubble can lie over its own target, so it must not take the mouse events meant for what
    // is beneath it.
    bubble->setAttribute(Qt::WA_TransparentForMouseEvents);
    return bubble;
  });
  const QRect rect(QPoint(int(std::lround(left)), int(std::lround(top))), QSize(int(width), int(height)));
  _entry->setLayout([rect](const QSize&, QWidget*) { return rect; });
  // Back to the start, since the last bubble may have left the animation at its end. Both this and
  // the zero opacity come before the insertion, so that the bubble does not flash up fully opaque
  // before fading in.
  _fade->setValue(0);
  _entry->setOpacity(0);
  overlay->insert(*_entry);
  _fade->forward();
}
