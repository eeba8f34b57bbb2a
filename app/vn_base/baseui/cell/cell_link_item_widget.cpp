#include "cell/cell_link_item_widget.h"

#include <QtWidgets/QHBoxLayout>

#include "cell/cell_item_widget.h"
#include "k_color.h"
#include "kit/kit_interaction.h"
#include "kit/kit_text.h"

namespace {

// The row's link: blue at 14 whatever its state, clipped when too long, with the click cursor.
// It stands where the kit's text link goes once that lands.
class CellLinkText final : public QWidget {
 public:
  CellLinkText(const QString& text, std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new vn::kit::KitText(
        {.text = text, .style = {.size = 14, .color = QColor::fromRgba(KColor::kBlue)}, .wrap = false}, this);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label);
    auto* interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
    interaction->onTap = std::move(onTap);
  }
};

}  // namespace

CellLinkItemWidget::CellLinkItemWidget(Options options, QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  _item = new CellItemWidget({.icon = PexaIconData(0xE6B9), .title = options.title,
                              .suffix = new CellLinkText(options.linkText, std::move(options.onTap), nullptr)},
                             this);
  layout->addWidget(_item);
}

CellLinkItemWidget::~CellLinkItemWidget() = default;

QWidget* CellLinkItemWidget::link() const { return _item->suffix(); }
