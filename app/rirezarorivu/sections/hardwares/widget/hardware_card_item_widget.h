#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class WakeupDeviceItem;

// One device of the grid: its picture and online badge, its name, and its remark beside the
// bound-host count. Painted from the record on every paint, so a changed record shows at the
// next update. A tap anywhere calls the tap action with the device.
class HardwareCardItemWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 120;

  HardwareCardItemWidget(std::shared_ptr<WakeupDeviceItem> data, bool selected,
                         std::function<void(const std::shared_ptr<WakeupDeviceItem>&)> onTap, QWidget* parent = nullptr);

  const std::shared_ptr<WakeupDeviceItem>& data() const { return _data; }
  // Redraws from the record, which may have changed in place (a rename).
  void refresh();
  bool isSelected() const { return _selected; }
  void setSelected(bool selected);
  bool isHovered() const { return _hovered; }
  // The texts painted, for tests and tooltips.
  QString badgeText() const;
  QString hostText() const;

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::shared_ptr<WakeupDeviceItem> _data;
  bool _selected = false;
  bool _hovered = false;
  std::function<void(const std::shared_ptr<WakeupDeviceItem>&)> _onTap;

  Q_DISABLE_COPY_MOVE(HardwareCardItemWidget)
};
