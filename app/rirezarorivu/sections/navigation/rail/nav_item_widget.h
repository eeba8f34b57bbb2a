#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "pexa_navigation_destination_model.h"

class RemoteAssistStatusDot;

namespace vn::kit {
class KitInteraction;
class KitHoverTooltip;
}

// The look of an item's label and glyph.
struct NavItemTextStyle {
  double fontSize = 14;
  std::optional<QColor> color;  // none: the theme's text2
};
struct NavItemIconTheme {
  double size = 16;
  std::optional<QColor> color;  // none: the theme's text2
};

// What every item view of the rail takes.
struct NavItemOptions {
  PexaNavigationDestination destination;
  bool selected = false;
  bool hovered = false;
  NavItemTextStyle textStyle;
  NavItemIconTheme iconTheme;
  std::function<void()> onTap;
  std::function<void(bool entered, QPointF position)> onHover;
};

// The shared part of the three item views: the tap and hover handling, the background by state,
// and the divider or gap after the item. Each view paints its own content in `contentRect()`.
class NavItemWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kGap = 4;
  static constexpr int kDividerBlock = 17;  // 8 above the line, the line, 8 below

  ~NavItemWidget() override;

  const NavItemOptions& options() const { return _options; }
  // The owner's hover state changed (cheaper than building the item again).
  void setHovered(bool hovered);
  void setSelected(bool selected);
  // The background painted now; transparent for none.
  virtual QColor backgroundColor() const;
  // The item's box, without the divider or gap below it.
  QRect bodyRect() const;
  // Where the glyph is painted inside `body`.
  virtual QRectF iconSquare(const QRect& body) const = 0;
  // The home destination's status dot; none on every other item.
  RemoteAssistStatusDot* statusDot() const { return _statusDot; }
  // The new-version badge, beside the glyph's upper right corner; empty on other items.
  QRectF badgeRect() const;
  static inline const QColor kBadgeColor = QColor::fromRgba(0xFFF44336);
  static constexpr double kBadgeSize = 6;

  // QWidget
  QSize sizeHint() const override;

 protected:
  NavItemWidget(NavItemOptions options, QSize bodySize, QWidget* parent);

  // The body's content, painted over the background.
  virtual void paintContent(QPainter& painter, const QRect& body) = 0;
  QColor textColor() const;
  QColor iconColor() const;
  const PexaIconData& shownIcon() const;

  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeStatusDot();

  NavItemOptions _options;
  QSize _bodySize;
  vn::kit::KitInteraction* _interaction = nullptr;
  RemoteAssistStatusDot* _statusDot = nullptr;

  Q_DISABLE_COPY_MOVE(NavItemWidget)
};
