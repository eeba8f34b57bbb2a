/*
 * Lays the child out edge to edge in a bare widget and, when there is text, attaches a
 * KitHoverTooltip to that widget. Sizes, delay and message are fixed in the constructor, while the
 * colours come from the refresh callback, which reads them from the theme of the target it is
 * given.
 */
#include "tooltip/pc_menu_normal_text_tooltip.h"

#include <QtWidgets/QBoxLayout>

#include "kit/kit_theme.h"
#include "tooltip/kit_hover_tooltip.h"
#include "tooltip/tooltip_tap_group.h"

namespace {

constexpr int kDefaultWaitMs = 500;

}  // namespace

PcMenuNormalTextTooltip::PcMenuNormalTextTooltip(std::optional<QString> message, QWidget* child,
                                                 std::optional<int> waitMs, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child != nullptr) layout->addWidget(child);
  // Returning here leaves _tooltip null, so a missing message and an empty one look the same to
  // callers of tooltip(). The child is already in the layout by then.
  if (!message || message->isEmpty()) return;
  using vn::kit::KitHoverTooltip;
  KitHoverTooltip::Options options{
      .message = *message,
      .textAlign = Qt::AlignHCenter | Qt::AlignVCenter,
      .waitMs = waitMs.value_or(kDefaultWaitMs),
      .radius = 4,
      .shadows = QList<vn::kit::KitBoxShadow>{{QColor::fromRgba(0x19000000u), {0, 4}, 10, 0}},
      .padding = QMargins(6, 4, 6, 4),
      .margin = 16,
      .tapGroup = vn::kit::openBubbleMenuGroup(),
      .refresh =
          [](const QWidget* target, KitHoverTooltip::Options& options) {
            const PexaThemeExtension& colors = vn::kit::theme(target);
            options.background = colors.bg2;
            options.border = colors.border2;
            options.textStyle = vn::kit::KitTextLook{.size = 12, .color = colors.text1};
          },
  };
  _tooltip = new KitHoverTooltip(this, std::move(options));
}

PcMenuNormalTextTooltip::~PcMenuNormalTextTooltip() = default;
