/*
 * Lays out the shown toolbar items in one scrolling column and paints the dark, possibly blurred
 * surface beneath them. The rows are built once, in the constructor, from the sheet's own copy of
 * the menu data. The sheet does not size or place itself: sheetSize works out the size from that
 * same copy, which keeps the sheet and the rows on one screen width.
 */
#include "bubble_sub_menu_mobile_desktop.h"

#include <QtGui/QPainter>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "bubble_glass_p.h"
#include "item/bubble_menu_item.h"
#include "layout/my_custom_scroll_behavior.h"

BubbleSubMenuMobileDesktop::BubbleSubMenuMobileDesktop(BubbleMenuData menuData, std::function<void()> closeMenu,
                                                       bool isColumn, QWidget* parent)
    : QWidget(parent), _menuData(std::move(menuData)), _isColumn(isColumn) {
  setObjectName(QStringLiteral("bubbleSubMenuMobileDesktop"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 8, 16, 8);
  _scroll = new QScrollArea(this);
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setWidgetResizable(true);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
  _scroll->viewport()->setAutoFillBackground(false);
  MyCustomScrollBehavior::apply(_scroll);
  outer->addWidget(_scroll);
  _column = new QWidget;
  _column->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(_column);
  column->setContentsMargins(0, 0, 0, int(_menuData.bottomPadding));
  column->setSpacing(0);
  column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // The window's width stands in for a data that has not measured it yet.
  const double screenWidth = _menuData.screenWidth > 0 ? _menuData.screenWidth : (parent ? parent->width() : 0);
  // Both widths leave room for the outer margins of 16 on each side: along the bottom a screen of
  // 390 gives rows of 358, and the side sheet of 320 gives 288.
  const double itemWidth = isColumn ? screenWidth - 32 : 288;
  for (const std::shared_ptr<BubbleMenuItemModel>& model : _menuData.menuList) {
    // A hidden item leaves no gap.
    if (!model || !model->isShown()) continue;
    auto* item = new BubbleMenuItem({.model = model,
                                     .width = itemWidth,
                                     .onPressed = {},
                                     .onHover = {},
                                     .closeMenu = closeMenu,
                                     .menuData = _menuData,
                                     .isPcMenu = false,
                                     .isHovering = {}},
                                    _column);
    column->addWidget(item, 0, Qt::AlignHCenter);
    // The gap follows every row, the last one too, so it adds to the column's bottom padding.
    column->addSpacing(8);
  }
  _scroll->setWidget(_column);
  // The scroll area fills what it shows; the surface under it is the look.
  _column->setAutoFillBackground(false);
}

BubbleSubMenuMobileDesktop::~BubbleSubMenuMobileDesktop() = default;

QSize BubbleSubMenuMobileDesktop::sheetSize(const QSize& window) const {
  // Width and height fall back to the window separately. With a known width of 390, no height and
  // a window of 400 by 800, the bottom sheet is 390 by 422 and the side sheet 320 by 800.
  const int width = _menuData.screenWidth > 0 ? int(_menuData.screenWidth) : window.width();
  const int height = _menuData.screenHeight > 0 ? int(_menuData.screenHeight) : window.height();
  return _isColumn ? QSize(width, kBottomHeight) : QSize(kSideWidth, height);
}

QList<BubbleMenuItem*> BubbleSubMenuMobileDesktop::items() const {
  // Direct children only, so an item nested inside a row is not counted as a row.
  return _column->findChildren<BubbleMenuItem*>(Qt::FindDirectChildrenOnly);
}

void BubbleSubMenuMobileDesktop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (BubbleGlass::blurEnabled()) {
    const QImage below = BubbleGlass::backdrop(this);
    if (!below.isNull()) painter.drawImage(rect(), BubbleGlass::blurred(below, kBlurSigma));
  }
  // Painted last, so it darkens the blurred image. The alpha 0xB3 is 179 of 255, about 70 %; with
  // blur off or no backdrop this layer is all that is drawn.
  painter.fillRect(rect(), QColor::fromRgba(0xB3000000));
}
