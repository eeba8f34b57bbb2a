#pragma once

#include <QtCore/QList>
#include <QtWidgets/QScrollArea>

#include <functional>
#include <memory>

class HardwareCardItemWidget;
class IHardwareMgrListener;
class WakeupDeviceItem;

// The devices of the current page as cards, as many across as 300-wide columns fit (at least
// one), 8 apart, under a vertical scroll bar that always shows. A record changed in place
// repaints its card without a reload.
class HardwareGridStyleWidget final : public QScrollArea {
  Q_OBJECT

 public:
  using Select = std::function<void(const std::shared_ptr<WakeupDeviceItem>&)>;
  using DeviceList = QList<std::shared_ptr<WakeupDeviceItem>>;

  HardwareGridStyleWidget(DeviceList devices, Select onSelect, std::shared_ptr<WakeupDeviceItem> selected,
                          QWidget* parent = nullptr);
  ~HardwareGridStyleWidget() override;

  // Keeps the cards when the same devices come again; only the selection marks change.
  void setDevices(DeviceList devices, std::shared_ptr<WakeupDeviceItem> selected);
  static int columnsFor(int availableWidth);
  QList<HardwareCardItemWidget*> cards() const { return _cards; }
  void hardwareMgrHardwareDetailDidChanged();

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  void _rebuild();
  void _layoutCards();

  DeviceList _devices;
  Select _onSelect;
  std::shared_ptr<WakeupDeviceItem> _selected;
  QWidget* _content = nullptr;
  QList<HardwareCardItemWidget*> _cards;
  std::shared_ptr<IHardwareMgrListener> _listener;

  Q_DISABLE_COPY_MOVE(HardwareGridStyleWidget)
};
