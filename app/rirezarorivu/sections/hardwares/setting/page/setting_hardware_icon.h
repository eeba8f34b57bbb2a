#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class WakeupDeviceItem;

// The device's model picture of the settings pages: the normal size, the strip size for the
// power-strip models (and records flagged as power strips), 26 for the J9 models whatever asked.
class SettingHardwareIcon final : public QWidget {
  Q_OBJECT

 public:
  SettingHardwareIcon(std::shared_ptr<WakeupDeviceItem> device, int size = 64, int powerStripSize = 42,
                      QWidget* parent = nullptr);

  static int pictureSizeFor(const WakeupDeviceItem& device, int size, int powerStripSize);
  int pictureSize() const { return _size; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::shared_ptr<WakeupDeviceItem> _device;
  int _size;
};
