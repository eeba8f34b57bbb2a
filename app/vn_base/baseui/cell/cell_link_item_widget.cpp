/*
 * Wraps a CellItemWidget whose suffix is a PexaLink, adding no margins of its own; link() reads
 * the link back from the inner row, so no second pointer is kept.
 */
#include "cell/cell_link_item_widget.h"

#include <QtWidgets/QHBoxLayout>

#include "cell/cell_item_widget.h"
#include "text/pexa_link.h"

CellLinkItemWidget::CellLinkItemWidget(Options options, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Blue at 14 whatever the link's state.
  auto* link = new PexaLink({.title = options.linkText,
                             .onTap = std::move(options.onTap),
                             .fontSize = 14,
                             .styleBuilder = [](const QColor&) {
                               return KitSpanStyle{.color = QColor::fromRgba(PexaLink::kColor), .fontSize = 14};
                             },
                             .disabled = false,
                             .overflow = KitTextOverflow::clip});
  // The link was made without a parent; the item's layout adopts it, so it is destroyed together
  // with the row.
  _item = new CellItemWidget({.icon = PexaIconData(0xE6B9), .title = options.title, .suffix = link}, this);
  layout->addWidget(_item);
}

CellLinkItemWidget::~CellLinkItemWidget() = default;

QWidget* CellLinkItemWidget::link() const { return _item->suffix(); }
