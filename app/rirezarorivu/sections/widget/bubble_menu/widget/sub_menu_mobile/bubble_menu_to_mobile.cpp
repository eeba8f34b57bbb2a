/*
 * Builds the scrolling panel of control buttons for a mobile host and the cascade of menus behind
 * each button. The free function at the end makes one BubbleMenuToMobile per shown model; each of
 * these has its button made by the builder, then hangs an anchor on that button, and both work
 * through one shared controller. The anchor gets its entries from a callback into _menuList, which
 * gives submenu buttons a callback of the same kind for the next level. These callbacks hold
 * copies of the data, style and direction, so they do not reach back into the widget.
 */
#include "bubble_menu_to_mobile.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "bubble_menu_buttons.h"
#include "item/bubble_menu_item.h"
#include "kit/kit_theme.h"
#include "layout/my_custom_scroll_behavior.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A model without a type counts as normal, here and in both lists of enabled types below.
BubbleMenuType typeOf(const BubbleMenuItemModel& m) { return m.type.value_or(BubbleMenuType::normal); }

// The control button of the panel: the item's row, which opens and closes its cascade when the
// item has one.
QWidget* bubbleToMobileControlButton(const std::shared_ptr<BubbleMenuItemModel>& model, const BubbleMenuData& data,
                                     const std::shared_ptr<BubbleMenuToMobileController>& controller,
                                     const std::function<void()>& closeRootMenu, double width, QWidget* parent) {
  const BubbleMenuType type = typeOf(*model);
  // Other types, `buttons` among them, get a null onPressed, so the row cannot open a cascade.
  // scrollSegment and collapsed are accepted here but not by leafEnabled.
  const bool enabled = type == BubbleMenuType::normal || type == BubbleMenuType::switches ||
                       type == BubbleMenuType::segment || type == BubbleMenuType::scrollSegment ||
                       type == BubbleMenuType::selectedGreen || type == BubbleMenuType::normalCheckedV2 ||
                       type == BubbleMenuType::collapsed;
  // The row's callbacks hold the controller weakly: BubbleMenuToMobile owns it, and a row that
  // outlives it then ignores presses and reports that it is not open.
  std::weak_ptr<BubbleMenuToMobileController> weak = controller;
  const auto toggle = [weak] {
    const std::shared_ptr<BubbleMenuToMobileController> c = weak.lock();
    if (!c) return;
    if (c->isOpen()) {
      c->close();
    } else {
      c->open();
    }
  };
  BubbleMenuItem::Options o{.model = model,
                            .width = width,
                            .onPressed = enabled ? std::function<void()>(toggle) : nullptr,
                            .onHover = {},
                            .closeMenu = closeRootMenu,
                            .menuData = data,
                            // The panel lies on the theme's background: the rows of the PC menus.
                            .isPcMenu = true,
                            .isHovering = [weak] {
                              const std::shared_ptr<BubbleMenuToMobileController> c = weak.lock();
                              return c && c->isOpen();
                            },
                            .children = {}};
  auto* item = new BubbleMenuItem(std::move(o), parent);
  item->setObjectName(u"bubbleToMobileControl"_s);
  return item;
}

}  // namespace

BubbleMenuToMobile::BubbleMenuToMobile(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"bubbleMenuToMobile"_s);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  const QWidget* window = parent ? parent->window() : nullptr;
  _direction = window && _options.bubbleOffset.x() > window->width() / 2.0 ? Qt::RightToLeft : Qt::LeftToRight;
  const BubbleMenuStyle style = BubbleMenuCommon::getMenuStyle(this);
  // The button's entry as the data lists it now: the very model, or nothing.
  std::shared_ptr<BubbleMenuItemModel> entry;
  // The match is by pointer, not by content: an equal copy of the model does not count. When
  // nothing matches, the width is unset and the root menu gets an empty list.
  for (const std::shared_ptr<BubbleMenuItemModel>& m : _options.menuData.controlMobileBottonList) {
    if (m && m == _options.model) {
      entry = m;
      break;
    }
  }
  const std::optional<double> width = entry ? entry->subWidth : std::nullopt;
  const BubbleMenuItemList models = entry ? entry->subList : BubbleMenuItemList();
  // Without a builder a bare widget takes the button's place, because the anchor below needs a
  // widget to attach to.
  _button = _options.builder ? _options.builder(_controller, this) : new QWidget(this);
  box->addWidget(_button);
  // Copies for the children callback, which captures these locals instead of `this`; _menuList is
  // static for the same reason.
  const BubbleMenuData data = _options.menuData;
  const std::function<void()> closeRoot = _options.closeRootMenu;
  const Qt::LayoutDirection direction = _direction;
  BubbleMenuAnchor::Options anchor{
      .controller = nullptr,
      .buttonFocusNode = nullptr,
      .style = style,
      .alignmentOffset = rootOffset(),
      .onOpen = _options.onOpen,
      .onClose = _options.onClose,
      .textDirection = _direction,
      .children = [width, models, direction, data, style, closeRoot](QWidget* column, BubbleMenuAnchor*) {
        return _menuList(width, models, direction, data, style, closeRoot, column);
      },
      .menuHeight = 0,
      .toMobile = true,
      .widePanel = false};
  // Comes after the button, which it attaches to. It takes the same controller the builder got, so
  // a press on the row and the anchor act on one open state.
  _anchor = new BubbleMenuToMobileAnchor(_button, std::move(anchor), _controller);
}

// The anchor goes first, while the button and the members still exist; the child widgets are
// destroyed later, in the QWidget destructor. If the anchor is already gone, the QPointer is null
// and the delete does nothing.
BubbleMenuToMobile::~BubbleMenuToMobile() { delete _anchor.data(); }

QPointF BubbleMenuToMobile::rootOffset() const {
  const double y = _options.model ? _options.model->alignmentOffsetY : 0;
  // Only a positive offset of the model is used: 12 gives 12, while 0, -5 or a missing model gives
  // -20.
  return {0, y > 0 ? y : -20};
}

QPointF BubbleMenuToMobile::submenuOffset(std::optional<double> width, const BubbleMenuItemModel& model) {
  // The horizontal offset depends on the width of the menu that holds the entry, not on the
  // submenu's: 288 gives 18, while 280 or no width gives 10.
  return {width && *width >= 288 ? 18.0 : 10.0, model.alignmentOffsetY};
}

bool BubbleMenuToMobile::leafEnabled(const BubbleMenuItemModel& model) {
  const BubbleMenuType type = typeOf(model);
  return type == BubbleMenuType::normal || type == BubbleMenuType::switches || type == BubbleMenuType::segment ||
         type == BubbleMenuType::selectedGreen || type == BubbleMenuType::normalCheckedV2;
}

QList<QWidget*> BubbleMenuToMobile::_menuList(std::optional<double> width, const BubbleMenuItemList& models,
                                              Qt::LayoutDirection direction, const BubbleMenuData& data,
                                              const BubbleMenuStyle& style,
                                              const std::function<void()>& closeRootMenu, QWidget* parent) {
  QList<QWidget*> out;
  for (const std::shared_ptr<BubbleMenuItemModel>& model : models) {
    if (!model) continue;
    // An entry without a sublist is a leaf and ends this branch of the cascade; the others become
    // submenu buttons below.
    if (model->subList.isEmpty()) {
      out.append(new BubbleMenuItemButton({.enabled = leafEnabled(*model),
                                           .closeOnActivate = typeOf(*model) == BubbleMenuType::normal,
                                           .width = width,
                                           .model = model,
                                           .menuData = data,
                                           .closeRootMenu = closeRootMenu},
                                          parent));
      continue;
    }
    const std::optional<double> subWidth = model->subWidth;
    const BubbleMenuItemList subList = model->subList;
    BubbleSubmenuButton::Options o;
    o.style = style;
    o.alignmentOffset = submenuOffset(width, *model);
    o.textDirection = direction;
    // The next level is built through this callback, not by a direct recursive call. It holds the
    // sublist as it is now, so a list assigned to the model later does not reach it.
    o.children = [subWidth, subList, direction, data, style, closeRootMenu](QWidget* column, BubbleMenuAnchor*) {
      return _menuList(subWidth, subList, direction, data, style, closeRootMenu, column);
    };
    o.menuHeight = model->subHeight.value_or(0);
    o.width = width;
    o.model = model;
    o.menuData = data;
    // Judged by the submenu's own width, with the same limit as submenuOffset: 288 is wide, 287 or
    // no width is not.
    o.widePanel = model->subWidth.value_or(0) >= 288;
    out.append(new BubbleToMobileSubmenuButton(std::move(o), parent));
  }
  return out;
}

QWidget* bubbleBuildToMobileMenuAnchor(QWidget* parent, const BubbleMenuData& data, QPointF bubbleOffset,
                                       std::function<void()> closeRootMenu, BubbleMenuServices::MenuHandlers handlers) {
  auto* surface = new QWidget(parent);
  surface->setObjectName(u"bubbleToMobileMenus"_s);
  auto* outer = new QVBoxLayout(surface);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(surface);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(u"QScrollArea{background:transparent;}"_s);
  scroll->viewport()->setAutoFillBackground(false);
  MyCustomScrollBehavior::apply(scroll);
  // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
  auto* column = new QWidget;
  column->setObjectName(u"bubbleToMobileColumn"_s);
  column->setAttribute(Qt::WA_StyledBackground);
  // The selector by object name keeps this style from spreading to the rows inside the column.
  column->setStyleSheet(u"#bubbleToMobileColumn{background:transparent;}"_s);
  auto* v = new QVBoxLayout(column);
  v->setContentsMargins(0, 0, 0, 16);
  v->setSpacing(0);
  v->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
  for (const std::shared_ptr<BubbleMenuItemModel>& model : data.controlMobileBottonList) {
    if (!model || !model->isShow) continue;
    if (typeOf(*model) == BubbleMenuType::buttons) {
      // The panel's buttons take its colours.
      const PexaThemeExtension& colors = vn::kit::theme(parent);
      // These writes go into the shared model, so every holder of it sees the new colours,
      // although `data` is const. They come before the button is built, so the row is made with
      // them.
      model->textColor = colors.text1;
      model->iconColor = colors.text1;
      model->background = colors.fill2;
    }
    const std::function<void()> close = closeRootMenu;
    v->addWidget(new BubbleMenuToMobile(
        {.builder =
             [model, data, close](const std::shared_ptr<BubbleMenuToMobileController>& controller, QWidget* p) {
               return bubbleToMobileControlButton(model, data, controller, close, 280, p);
             },
         .onOpen = handlers.onOpen,
         .onClose = handlers.onClose,
         .closeRootMenu = close,
         .menuData = data,
         .bubbleOffset = bubbleOffset,
         .model = model},
        column));
  }
  scroll->setWidget(column);
  outer->addWidget(scroll);
  return surface;
}
