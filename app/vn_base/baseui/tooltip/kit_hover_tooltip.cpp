/*
 * Shows a text bubble for a target widget by filtering the target's events. Enter shows it at once
 * or starts a wait; leaving, pressing or hiding ends both the wait and the bubble. Showing settles
 * the look, with options before theme values, then gives an overlay entry one function that builds
 * the bubble and one that places it. Both work on copies taken at that moment.
 */
#include "tooltip/kit_hover_tooltip.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>

#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "pexa_theme.h"
#include "theme_utils.h"
#include "time_source.h"
#include "tooltip/tooltip_box_p.h"

namespace vn::kit {

namespace {

// The toolkit keeps a tooltip this far from the window's edges.
constexpr double kScreenMargin = 10;

// A PexaTheme found for the target decides; without one the look follows dark or light mode.
PexaTooltipTheme tooltipTheme(const QWidget* target) {
  if (const PexaTheme* holder = PexaTheme::maybeOf(target)) return holder->theme().tooltip;
  return ThemeUtils::getTooltipTheme(ThemeUtils::isDarkMode(target));
}

}  // namespace

KitHoverTooltip::KitHoverTooltip(QWidget* target, Options options)
    : QObject(target), _target(target), _options(std::move(options)) {
  target->installEventFilter(this);
}

KitHoverTooltip::~KitHoverTooltip() = default;

void KitHoverTooltip::setOptions(Options options) {
  _options = std::move(options);
  // A bubble on screen keeps the look and text it was built with, while a running wait will show
  // the new options. An empty message ends both.
  if (_options.message.isEmpty()) hide();
}

bool KitHoverTooltip::isShown() const { return _entry && _entry->isInserted(); }

QWidget* KitHoverTooltip::bubble() const { return isShown() ? _entry->widget() : nullptr; }

void KitHoverTooltip::hide() {
  // Enter is ignored while _wait is set, so clearing it also lets the next Enter start over.
  _wait.reset();
  if (_entry) _entry->remove();
}

bool KitHoverTooltip::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _target) return false;
  switch (event->type()) {
    case QEvent::Enter:
      // With a refresh the message is known only at the show (it may be empty, and nothing shows).
      if ((_options.message.isEmpty() && !_options.refresh) || isShown() || _wait) break;
      if (_options.waitMs <= 0) {
        showNow();
      } else {
        _wait = vn::toolkit::singleShot(_options.waitMs, [this] {
          _wait.reset();
          showNow();
        });
      }
      break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
      hide();
      break;
    default:
      break;
  }
  // The events are only observed; the target still handles them itself.
  return false;
}

void KitHoverTooltip::showNow() {
  // The target may have been hidden or destroyed during the wait.
  if (!_target || !_target->isVisible()) return;
  // Runs before the options are read below and changes _options itself, so its changes last beyond
  // this show. The message is tested afterwards because refresh may fill or empty it.
  if (_options.refresh) _options.refresh(_target, _options);
  if (_options.message.isEmpty()) return;
  KitOverlay* overlay = KitOverlay::rootOf(_target);
  if (overlay == nullptr) return;
  const PexaTooltipTheme look = tooltipTheme(_target);
  const KitTextLook style = KitTextLook{.size = double(look.fontPixelSize),
                                          .color = look.textColor,
                                          .height = look.lineHeightFactor}
                                 .merged(_options.textStyle);
  const QMargins padding = _options.padding.value_or(look.padding);
  const QList<KitBoxShadow> shadows = _options.shadows.value_or(QList<KitBoxShadow>{
      {look.shadowColor, look.shadowOffset, look.shadowBlurRadius, 0}});
  const bool preferBelow = _options.preferBelow.value_or(look.preferBelow);
  const int verticalOffset = _options.verticalOffset.value_or(look.verticalOffset);
  const int margin = _options.margin;
  const Options options = _options;
  const QPointer<QWidget> target = _target;

  _entry = std::make_unique<OverlayEntry>([=](QWidget* parent) {
    auto* surface = new QWidget(parent);
    // The widest the box may be: with an overlay 800 wide and a margin of 8, 800 - 20 - 16 = 764.
    // At least 1, even in a tiny window.
    const int room = std::max(1, parent->width() - 2 * int(kScreenMargin) - 2 * margin);
    TooltipBox::Options box{.background = options.background.value_or(look.fill),
                            .border = options.border.value_or(look.borderColor),
                            .borderWidth = double(look.borderWidth),
                            .radius = options.radius.value_or(double(look.cornerRadius)),
                            .shadows = shadows,
                            .padding = padding,
                            .text = {.text = options.message, .style = style, .alignment = options.textAlign}};
    auto* bubble = new TooltipBox(box, surface);
    QSize size = bubble->sizeHint();
    // The first box shows the natural size. If that is too wide, the box is built again with its
    // width set to the room, and its size is asked anew.
    if (size.width() > room) {
      box.width = room;
      delete bubble;
      bubble = new TooltipBox(box, surface);
      size = bubble->sizeHint();
    }
    bubble->setGeometry(margin, 0, size.width(), size.height());
    // The surface includes the margins, so placing it centres box and margins together: a box 100
    // wide with a margin of 8 sits at 8 in a surface 116 wide.
    surface->setFixedSize(size.width() + 2 * margin, size.height());
    if (options.tapGroup.isEmpty()) {
      // The bubble is only looked at: a pointer passing over it stays on what lies below.
      surface->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else {
      new TapRegion(surface, options.tapGroup);
    }
    return surface;
  });
  _entry->setLayout([target, preferBelow, verticalOffset](const QSize& overlaySize, QWidget* surface) {
    const QSize size = surface->size();
    const std::optional<QRect> box = target ? rectIn(target, surface->parentWidget()) : std::nullopt;
    // With the target gone or its rectangle unknown, the surface goes to the top left corner at
    // its own size.
    if (!box) return QRect(QPoint(), size);
    const double W = overlaySize.width();
    const double H = overlaySize.height();
    // The vertical offset counts from the target's middle, not its edge, so an offset under half
    // the target's height makes the bubble overlap it.
    const QPointF centre(box->x() + box->width() / 2.0, box->y() + box->height() / 2.0);
    const bool fitsBelow = centre.y() + verticalOffset + size.height() <= H;
    const bool fitsAbove = centre.y() - verticalOffset - size.height() >= 0;
    // The preferred side is kept if it fits or if neither side does. In an overlay 600 high with
    // the middle at 580, an offset of 24 and a bubble 30 high, below would end at 634, so the
    // bubble flips above, to 580 - 24 - 30 = 526.
    const bool below = preferBelow ? (fitsBelow || !fitsAbove) : !(fitsAbove || !fitsBelow);
    const double y = below ? std::min(centre.y() + verticalOffset, H) : std::max(centre.y() - verticalOffset - size.height(), 0.0);
    double x = 0;
    // Too wide for both side margins: centred, so it comes equally close to both edges.
    if (W - kScreenMargin * 2 < size.width()) {
      x = (W - size.width()) / 2;
    } else {
      const double targetX = std::clamp(centre.x(), kScreenMargin, W - kScreenMargin);
      const double edge = kScreenMargin + size.width() / 2.0;
      // With an overlay 800 wide and a bubble 200 wide, edge is 110. A target middle at 50 gives x
      // 10, one at 400 gives 300, and one at 780 gives 800 - 10 - 200 = 590.
      if (targetX < edge) {
        x = kScreenMargin;
      } else if (targetX > W - edge) {
        x = W - kScreenMargin - size.width();
      } else {
        x = targetX - size.width() / 2.0;
      }
    }
    return QRect(QPoint(int(std::lround(x)), int(std::lround(y))), size);
  });
  _entry->trackGeometryOf(_target);
  overlay->insert(*_entry);
}

}  // namespace vn::kit
