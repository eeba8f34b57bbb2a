#pragma once

#include "nav_item_widget.h"

// An item of the icon-above-label layout: the glyph with the label below it. Selection shows only
// through the glyph; hover through the background.
class NavVerticalItemWidget final : public NavItemWidget {
  Q_OBJECT

 public:
  static constexpr QSize kBodySize{56, 52};

  explicit NavVerticalItemWidget(NavItemOptions options, QWidget* parent = nullptr);
  ~NavVerticalItemWidget() override;

  QColor backgroundColor() const override;
  QString shownLabel() const;
  // Shows the whole label on hover while the painted one is cut.
  vn::kit::KitHoverTooltip* cutLabelTooltip() const { return _cutLabelTooltip; }
  static constexpr int kTooltipWaitMs = 1000;

 protected:
  void paintContent(QPainter& painter, const QRect& body) override;
  QRectF iconSquare(const QRect& body) const override;

  vn::kit::KitHoverTooltip* _cutLabelTooltip = nullptr;

  Q_DISABLE_COPY_MOVE(NavVerticalItemWidget)
};
