/*
 * Shows one delayed bubble at a time for the whole process. show() clears the previous bubble,
 * reads theme, text size and box position at once, lets layout() compute the place, and starts a
 * timer; only when that fires is the OverlayEntry made and inserted. hide() is the common way back
 * to nothing, used by show() and by the start of a drag. _generation, _timer and _entry are the
 * shared state: a timer's callback acts only while its generation is still the current one.
 */
#include "tooltip/tooltip_controller.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QWidget>

#include <cmath>

#include "kit/kit_theme.h"
#include "overlay/kit_overlay.h"
#include "overlay/overlay_entry.h"
#include "overlay/tap_region.h"
#include "time_source.h"
#include "tooltip/tooltip_box_p.h"
#include "tooltip/tooltip_tap_group.h"

namespace {

// Wrapped text runs in lines of this height.
constexpr double kWrappedLineHeight = 18;
// Room left and right of the visible box.
constexpr int kOuterMargin = 16;
constexpr double kGap = 8;

}  // namespace

TooltipController::TooltipController() = default;
TooltipController::~TooltipController() = default;

TooltipController& TooltipController::instance() {
  static TooltipController controller;
  return controller;
}

bool TooltipController::isPending() const { return _timer && _timer->isActive(); }

bool TooltipController::isShown() const { return _entry && _entry->isInserted(); }

QWidget* TooltipController::bubble() const { return isShown() ? _entry->widget() : nullptr; }

// Works in every state, including with nothing pending or shown. Raising the generation comes on
// top of dropping the timer, so a callback holding an older number has no effect.
void TooltipController::hide() {
  ++_generation;
  _timer.reset();
  if (_entry) _entry->remove();
  _entry.reset();
}

// The end of a drag brings no bubble back; it only lets later calls of show() through again.
void TooltipController::setDragging(bool dragging) {
  _dragging = dragging;
  if (dragging) hide();
}

// Pure arithmetic on its arguments. With the default padding, a text of 100 x 18 gives w 104 and a
// bubble of 116 x 26. For a box at (50, 100) of 40 x 20, left is 50, or 50 + (40 - 116) / 2 = 12
// when centred, and top is 100 - 8 - 26 = 66.
TooltipController::Geometry TooltipController::layout(const QSizeF& window, const QRectF& box, const QSizeF& measured,
                                                      const ShowOptions& options) {
  Geometry g;
  g.w = options.width.value_or(measured.width() + 4);
  g.h = options.height.value_or(measured.height());
  // The number of lines is the one-line width divided by the limit, rounded up: 250 with a
  // maxWidth of 100 gives 3 lines, so 54 high and 100 wide. This replaces a given height as well.
  if (options.maxWidth && g.w > *options.maxWidth) {
    g.h = kWrappedLineHeight * std::ceil(g.w / *options.maxWidth);
    g.w = *options.maxWidth;
  }
  g.bw = g.w + options.padding.left() + options.padding.right() + options.widthPaddingOffset;
  g.bh = g.h + options.padding.top() + options.padding.bottom();
  g.left = options.isCenter ? box.x() + (box.width() - g.bw) / 2 : box.x();
  g.top = box.y() - kGap - g.bh;
  // The right edge is checked before the left, so the left wins for a bubble too wide for the
  // window: 310 in a window of 300 gives 300 - 310 - 8 = -18 here, and the next line makes that 8.
  if (g.left + g.bw > window.width()) g.left = window.width() - g.bw - kGap;
  if (g.left < 0) g.left = kGap;
  // Without room above, the bubble goes under the box: a box at y 20, 20 high, with a bubble of 26
  // gives 20 - 8 - 26 = -14, so top becomes 20 + 20 + 8 = 48.
  if (g.top < 0) g.top = box.y() + box.height() + kGap;
  return g;
}

void TooltipController::show(QWidget* context, const QString& message, QWidget* box, ShowOptions options) {
  if (_dragging) return;
  // Done before the checks below, so that a call which then gives up still takes the earlier
  // bubble away.
  hide();
  ++_generation;
  const int generation = _generation;
  if (context == nullptr || box == nullptr) return;
  vn::kit::KitOverlay* overlay = vn::kit::KitOverlay::rootOf(context);
  if (overlay == nullptr) return;

  const PexaThemeExtension& colors = vn::kit::theme(context);
  const vn::kit::KitTextLook style = options.textStyle.value_or(vn::kit::KitTextLook{.size = 12, .color = colors.text1});
  const QColor background = options.backgroundColor.value_or(colors.bg2);
  const QColor border = options.borderColor.value_or(colors.border2);
  const QSizeF window(overlay->size());
  const QFont font = style.font(context);
  const double lineHeight = style.lineHeight(context);
  const double measuredWidth =
      std::min(QFontMetricsF(font).horizontalAdvance(message), 0.6 * window.width());
  const std::optional<QRect> boxRect = vn::kit::rectInOverlay(box, overlay);
  if (!boxRect) return;
  const Geometry g = layout(window, QRectF(*boxRect), QSizeF(measuredWidth, lineHeight), options);
  // The group of the toolbar's root menu as it is now.
  const QString tapGroup = vn::kit::openBubbleMenuGroup();

  // Runs only once the delay has passed, on copies taken now; a theme change in between does not
  // alter the standard bubble's colours.
  auto builder = [=](QWidget* parent) -> QWidget* {
    QWidget* bubble = nullptr;
    if (options.child) {
      bubble = options.child(parent);
    } else {
      auto* surface = new QWidget(parent);
      const bool wraps = options.maxWidth.has_value();
      // Wrapped: the computed height; otherwise the given one, or the text's with the padding.
      const double boxHeight = wraps ? g.bh
                                     : options.height.value_or(lineHeight + options.padding.top() +
                                                               options.padding.bottom());
      const int height = int(std::ceil(boxHeight));
      // The line height in KitTextLook is a multiple of the font size: at size 12, 18 / 12 = 1.5,
      // so wrapped lines are as high as layout() counted them.
      vn::kit::TooltipBox::Options look{
          .background = background,
          .border = border,
          .radius = 4,
          .shadows = {{QColor::fromRgba(0x19000000u), {0, 4}, 10, 0}},
          .padding = options.padding,
          .text = {.text = message,
                   .style = wraps ? vn::kit::KitTextLook{style.size, style.color, style.weight, kWrappedLineHeight / style.size}
                                  : style,
                   .maxLines = wraps ? 0 : 1,
                   .wrap = wraps},
          .width = int(std::ceil(g.bw)),
          .height = height};
      auto* box = new vn::kit::TooltipBox(look, surface);
      box->setGeometry(kOuterMargin, 0, int(std::ceil(g.bw)), height);
      surface->setFixedSize(int(std::ceil(g.bw)) + 2 * kOuterMargin, height);
      bubble = surface;
    }
    // Placed after the branch so that a bubble from options.child joins the group too.
    if (!tapGroup.isEmpty()) new vn::kit::TapRegion(bubble, tapGroup);
    return bubble;
  };

  // The overlay is held through a QPointer because its window may be gone before the delay ends.
  // The place is the one computed in show(); a box that moves meanwhile is not measured again.
  _timer = vn::toolkit::singleShot(options.delayMs, [this, generation, builder, g, overlay = QPointer(overlay)] {
    _timer.reset();
    if (generation != _generation || _dragging || !overlay) return;
    _entry = std::make_unique<vn::kit::OverlayEntry>(builder);
    _entry->setLayout([g](const QSize&, QWidget* bubble) {
      // The standard surface is a bare QWidget without a layout, whose size hint is invalid, so
      // its fixed size is used instead; a custom child with a valid hint gets that.
      QSize size = bubble->sizeHint();
      if (!size.isValid() || size.isEmpty()) size = bubble->size();
      return QRect(QPoint(int(std::lround(g.left)), int(std::lround(g.top))), size);
    });
    overlay->insert(*_entry);
  });
}
