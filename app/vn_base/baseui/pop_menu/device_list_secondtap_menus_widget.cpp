#include "pop_menu/device_list_secondtap_menus_widget.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include <cmath>

#include "kit/kit_interaction.h"
#include "kit/kit_paint.h"
#include "kit/kit_text.h"
#include "kit/kit_theme.h"
#include "overlay/overlay_entry.h"

namespace {

constexpr int kSecondTapPadding = 8;
constexpr double kSecondTapRadius = 6;
constexpr int kSecondTapRowMinHeight = 40;
constexpr int kSecondTapRowPadding = 8;
constexpr int kSecondTapRowMargin = 2;
constexpr double kSecondTapRowRadius = 6;

// A menu row in the popup menu look: tinted 0x193773F5 under the pointer, bg5 otherwise.
class SecondTapRow final : public QWidget {
 public:
  SecondTapRow(const QString& title, std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(kSecondTapRowMinHeight + 2 * kSecondTapRowMargin);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kSecondTapRowPadding, kSecondTapRowMargin, kSecondTapRowPadding, kSecondTapRowMargin);
    layout->addWidget(new vn::kit::KitText({.text = title, .style = {.size = 14}, .maxLines = 1, .wrap = false}, this),
                      1, Qt::AlignVCenter);
    _interaction = new vn::kit::KitInteraction(this, {.takesTaps = true});
    _interaction->onTap = std::move(onTap);
    connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor fill = _interaction->hovered() ? QColor::fromRgba(0x193773F5u) : vn::kit::theme(this).bg5;
    vn::kit::fillRoundedRect(painter, QRectF(rect()).adjusted(0, kSecondTapRowMargin, 0, -kSecondTapRowMargin), kSecondTapRowRadius, fill);
  }

 private:
  vn::kit::KitInteraction* _interaction = nullptr;
};

}  // namespace

DeviceListSecondtapMenusWidget::DeviceListSecondtapMenusWidget(double width, QList<PexaSecTapMenuItemModel> items,
                                                               PressHandler onPress, QWidget* parent)
    : QWidget(parent), _items(std::move(items)), _onPress(std::move(onPress)) {
  setFixedWidth(int(std::lround(width)));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kSecondTapPadding, kSecondTapPadding, kSecondTapPadding, kSecondTapPadding);
  column->setSpacing(0);
  for (int i = 0; i < _items.size(); ++i) {
    auto* row = new SecondTapRow(_items.at(i).title, [this, i] { press(i); }, this);
    column->addWidget(row);
    _rows.append(row);
  }
  const PexaThemeExtension& colors = vn::kit::theme(this);
  vn::kit::OverlayEntry::declareShadows(this, {{colors.popperShadow, {0, 4}, 6, 0}}, kSecondTapRadius);
}

DeviceListSecondtapMenusWidget::~DeviceListSecondtapMenusWidget() = default;

void DeviceListSecondtapMenusWidget::press(int index) {
  // Copied first: the press handler closes the menu, which deletes this widget after the event.
  const PexaSecTapMenuItemModel item = _items.at(index);
  const PressHandler onPress = _onPress;
  if (onPress) onPress(item);
  if (item.callback) item.callback(index, item);
}

void DeviceListSecondtapMenusWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const PexaThemeExtension& colors = vn::kit::theme(this);
  const QRectF box(rect());
  vn::kit::fillRoundedRect(painter, box, kSecondTapRadius, colors.bg5);
  vn::kit::strokeRoundedRect(painter, box, kSecondTapRadius, colors.border1, 1);
}
