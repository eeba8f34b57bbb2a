#pragma once

#include "nav_item_widget.h"

// An item of the expanded rail: the glyph, then the label on one line, cut with an ellipsis.
class NavHorizontalItemWidget final : public NavItemWidget {
  Q_OBJECT

 public:
  static constexpr QSize kBodySize{156, 40};

  explicit NavHorizontalItemWidget(NavItemOptions options, QWidget* parent = nullptr);
  ~NavHorizontalItemWidget() override;

  // The label as painted (elided to the room there is).
  QString shownLabel() const;
  // Shows the whole label on hover while the painted one is cut.
  vn::kit::KitHoverTooltip* cutLabelTooltip() const { return _cutLabelTooltip; }
  static constexpr int kTooltipWaitMs = 1000;

 protected:
  void paintContent(QPainter& painter, const QRect& body) override;
  QRectF iconSquare(const QRect& body) const override;

 private:
  QRect labelRect(const QRect& body) const;

  vn::kit::KitHoverTooltip* _cutLabelTooltip = nullptr;

  Q_DISABLE_COPY_MOVE(NavHorizontalItemWidget)
};
