#include "hardware_grid_style_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QScrollBar>

#include <algorithm>

#include "hardware_card_item_widget.h"
#include "vn_hardware_mgr.h"
#include "wakeup_device_item.h"

namespace {

constexpr int kGridSpacing = 8;
constexpr int kGridLeft = 8;
constexpr int kGridRight = 16;

class GridListener final : public IHardwareMgrListener {
 public:
  explicit GridListener(HardwareGridStyleWidget* owner) : _owner(owner) {}
  void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>&) override {
    if (_owner) _owner->hardwareMgrHardwareDetailDidChanged();
  }

 private:
  QPointer<HardwareGridStyleWidget> _owner;
};

qint64 gridIdOf(const std::shared_ptr<WakeupDeviceItem>& item) { return item ? item->deviceId : -1; }

}  // namespace

HardwareGridStyleWidget::HardwareGridStyleWidget(DeviceList devices, Select onSelect,
                                                 std::shared_ptr<WakeupDeviceItem> selected, QWidget* parent)
    : QScrollArea(parent),
      _devices(std::move(devices)),
      _onSelect(std::move(onSelect)),
      _selected(std::move(selected)),
      _listener(std::make_shared<GridListener>(this)) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setWidgetResizable(false);
  _content = new QWidget;
  _content->setAutoFillBackground(false);
  setWidget(_content);
  viewport()->setAutoFillBackground(false);
  _rebuild();
  VNHardwareMgr::share().addWeakListener(_listener);
}

HardwareGridStyleWidget::~HardwareGridStyleWidget() { VNHardwareMgr::share().removeListener(_listener); }

int HardwareGridStyleWidget::columnsFor(int availableWidth) { return std::max(1, (availableWidth - 16) / 300); }

void HardwareGridStyleWidget::setDevices(DeviceList devices, std::shared_ptr<WakeupDeviceItem> selected) {
  _selected = std::move(selected);
  if (devices == _devices) {
    for (HardwareCardItemWidget* card : _cards) card->setSelected(gridIdOf(card->data()) == gridIdOf(_selected) && _selected);
    return;
  }
  _devices = std::move(devices);
  _rebuild();
}

void HardwareGridStyleWidget::_rebuild() {
  for (HardwareCardItemWidget* card : _cards) card->deleteLater();
  for (HardwareCardItemWidget* card : _cards) card->hide();
  _cards.clear();
  for (const auto& device : _devices) {
    auto* card = new HardwareCardItemWidget(device, _selected && gridIdOf(device) == gridIdOf(_selected), _onSelect, _content);
    card->show();
    _cards.append(card);
  }
  _layoutCards();
}

void HardwareGridStyleWidget::_layoutCards() {
  // The grid's own width decides, as the right inset of 16 already leaves room for the scroll bar,
  // which is always shown; counting from the viewport would lose a card just above each step.
  const int available = width();
  const int columns = columnsFor(available);
  const int cardWidth = std::max(1, (available - kGridLeft - kGridRight - kGridSpacing * (columns - 1)) / columns);
  int rows = 0;
  for (int i = 0; i < _cards.size(); ++i) {
    const int row = i / columns;
    const int column = i % columns;
    _cards[i]->setGeometry(kGridLeft + column * (cardWidth + kGridSpacing),
                           row * (HardwareCardItemWidget::kHeight + kGridSpacing), cardWidth, HardwareCardItemWidget::kHeight);
    rows = row + 1;
  }
  const int height = rows == 0 ? 0 : rows * HardwareCardItemWidget::kHeight + (rows - 1) * kGridSpacing;
  _content->resize(viewport()->width(), height);
}

void HardwareGridStyleWidget::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  _layoutCards();
}

void HardwareGridStyleWidget::hardwareMgrHardwareDetailDidChanged() {
  for (HardwareCardItemWidget* card : _cards) card->refresh();
}
