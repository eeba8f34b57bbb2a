#include "bubble_menu_pc.h"

#include <QtWidgets/QWidget>

#include "bubble_menu_anchor.h"
#include "bubble_menu_buttons.h"
#include "bubble_menu_common.h"
#include "pexa_bubble_menu.h"

BubbleMenuPc::BubbleMenuPc(QWidget* bubble, BubbleMenuData menuData, BubbleMenuServices::MenuHandlers handlers)
    : _bubble(bubble), _menuData(std::move(menuData)), _handlers(std::move(handlers)) {}

BubbleMenuPc::~BubbleMenuPc() { delete _anchor.data(); }

Qt::LayoutDirection BubbleMenuPc::directionFor(double bubbleX, double windowWidth) {
  return bubbleX > windowWidth / 2 ? Qt::RightToLeft : Qt::LeftToRight;
}

BubbleMenuAnchor* BubbleMenuPc::rootAnchor() const { return _anchor.data(); }

BubbleMenuData BubbleMenuPc::currentData() const {
  // The toolbar's data is replaced by copies: read the one it shows now.
  if (auto* toolbar = qobject_cast<PexaBubbleMenu*>(_bubble.data())) return toolbar->menuData();
  return _menuData;
}

bool BubbleMenuPc::isOpen() const { return _anchor && _anchor->isOpen(); }

void BubbleMenuPc::build() {
  if (!_bubble) return;
  const QWidget* window = _bubble->window();
  const double x = _bubble->parentWidget() ? _bubble->mapTo(window, QPoint(0, 0)).x() : _bubble->x();
  const Qt::LayoutDirection direction = directionFor(x, window->width());
  if (_anchor && _anchor->textDirection() == direction) return;
  delete _anchor.data();
  const BubbleMenuStyle style = BubbleMenuCommon::getMenuStyle(_bubble);
  QPointer<BubbleMenuAnchor>* self = &_anchor;
  auto closeRootMenu = [self] {
    if (*self) (*self)->_close();
  };
  BubbleMenuAnchor::Options options;
  options.style = style;
  options.alignmentOffset = rootOffset();
  options.onOpen = _handlers.onOpen;
  options.onClose = _handlers.onClose;
  options.textDirection = direction;
  options.children = [this, style, direction, closeRootMenu](QWidget* column, BubbleMenuAnchor*) {
    const BubbleMenuData now = currentData();
    return bubbleMenuBuildEntries(BubbleMenuCommon::menuList(now.menuList, now.menuWidth, closeRootMenu), now, style,
                                  direction, column);
  };
  _anchor = new BubbleMenuAnchor(_bubble, std::move(options));
}

void BubbleMenuPc::open(const BubbleMenuPcOpenArguments& arguments) {
  if (isOpen()) return;
  build();
  if (_anchor) _anchor->_open(arguments);
}

void BubbleMenuPc::close() {
  if (_anchor) _anchor->_close();
}
