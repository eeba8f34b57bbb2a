/*
 * Builds the foot's items once, in the constructor, as full rows in the drawer layout and as bare
 * glyphs in any other. Each item reports hovers and taps by handler type: a hover is passed on to
 * all items through setHovered(), a tap goes to the owner's callback. Layout, selection and
 * visibility are not updated afterwards, so a change of them needs a new widget.
 */
#include "pexa_navigation_trailing.h"

#include <QtWidgets/QVBoxLayout>

#include "nav_horizontal_item_widget.h"
#include "nav_pure_item_widget.h"
#include "navigation_item_helper.h"

PexaNavigationTrailing::PexaNavigationTrailing(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setObjectName(QStringLiteral("navTrailing"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 8);
  column->setSpacing(0);
  // The stretch comes first and takes the spare height, which pushes the items to the bottom.
  column->addStretch(1);
  const bool drawer = _options.layout == PexaNavigationType::drawer;
  for (int i = 0; i < _options.destinations.size(); ++i) {
    NavigationItemArgs args;
    args.destination = _options.destinations[i];
    args.index = i;
    args.selectedHandlerType = _options.selectedHandlerType;
    args.checkVisibility = true;
    // The enterprise edition is offered in the accent blue, label and glyph.
    const bool enterprise = args.destination.handlerType == DestinationHandlerType::enterprise;
    // Without a value the item gets no accent colour from here.
    const std::optional<QColor> accent = enterprise ? std::optional<QColor>(kEnterpriseColor) : std::nullopt;
    const NavItemTextStyle text{.fontSize = drawer ? 14.0 : 12.0, .color = accent};
    // Both states get the same style, so selection changes neither size nor accent here.
    args.selectedTextStyle = text;
    args.unselectedTextStyle = text;
    args.selectedIconTheme = {.size = 16, .color = accent};
    args.unselectedIconTheme = {.size = 16, .color = accent};
    args.onHover = [this](bool entered, DestinationHandlerType type, QPointF) {
      setHovered(entered ? type : DestinationHandlerType::none);
    };
    args.onTap = [this](int index, DestinationHandlerType type) {
      if (_options.onTrailingSelected) {
        // Called through a local copy, so the function stays alive even if the handler destroys
        // this widget and its options.
        const auto selected = _options.onTrailingSelected;
        selected(type, index);
      }
    };
    // The cast gives both branches of the conditional a common type; the two item classes are
    // related only through their base.
    NavItemWidget* item = drawer ? static_cast<NavItemWidget*>(NavigationItemHelper::buildHorizontalItem(args, this))
                                 : NavigationItemHelper::buildPureItem(args, this);
    column->addWidget(item, 0, Qt::AlignHCenter);
    _items.append(item);
  }
}

PexaNavigationTrailing::~PexaNavigationTrailing() = default;

void PexaNavigationTrailing::setHovered(DestinationHandlerType type) {
  _hovered = type;
  // Every item is told, so the one hovered before is cleared in the same pass.
  for (NavItemWidget* item : _items) item->setHovered(item->options().destination.handlerType == type);
}
