#pragma once

#include "nav_item_widget.h"

// An item of the collapsed rail: the glyph alone in a square, with the destination's tooltip
// below it once the pointer has rested a second.
class NavPureItemWidget final : public NavItemWidget {
  Q_OBJECT

 public:
  static constexpr QSize kBodySize{40, 40};
  static constexpr int kTooltipWaitMs = 1000;

  explicit NavPureItemWidget(NavItemOptions options, QWidget* parent = nullptr);
  ~NavPureItemWidget() override;

  // The hover tooltip, none without a tooltip text.
  vn::kit::KitHoverTooltip* tooltip() const { return _tooltip; }

 protected:
  void paintContent(QPainter& painter, const QRect& body) override;
  QRectF iconSquare(const QRect& body) const override;

 private:
  vn::kit::KitHoverTooltip* _tooltip = nullptr;

  Q_DISABLE_COPY_MOVE(NavPureItemWidget)
};
