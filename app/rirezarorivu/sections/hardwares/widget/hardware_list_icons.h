#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QPainter;
class QRectF;
class WakeupDeviceItem;

// The device icons of the hardware lists. The painters are shared with the card and the row,
// which draw them inside their own paint.
namespace hardware_list_icons {
// The table's 16-point glyph: green while online, muted while offline.
void paintListIcon(QPainter& painter, const QRectF& box, const std::shared_ptr<WakeupDeviceItem>& item, const QWidget* themed);
// The model's picture, 24 for a power strip and 32 otherwise, half transparent while offline.
void paintCardIcon(QPainter& painter, const QRectF& box, const std::shared_ptr<WakeupDeviceItem>& item, const QWidget* themed,
                   int normalSize = 32, int powerStripSize = 24);
}  // namespace hardware_list_icons

class HardwareListIcon final : public QWidget {
  Q_OBJECT

 public:
  explicit HardwareListIcon(std::shared_ptr<WakeupDeviceItem> device, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {22, 22}; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<WakeupDeviceItem> _device;
};

class HardwareListCardIcon final : public QWidget {
  Q_OBJECT

 public:
  explicit HardwareListCardIcon(std::shared_ptr<WakeupDeviceItem> device, int size = 32, int powerStripSize = 24,
                                QWidget* parent = nullptr);
  QSize sizeHint() const override { return {_size, _size}; }

 protected:
  // QWidget
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<WakeupDeviceItem> _device;
  int _size = 32;
  int _powerStripSize = 24;
};
