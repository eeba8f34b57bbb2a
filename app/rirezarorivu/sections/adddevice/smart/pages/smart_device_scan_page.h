#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "smart_device_catalog.h"

class SmartDeviceScanVM;
class QVBoxLayout;

// "Add power-on hardware" for one model: a 30 s scan for it and the found devices with "Add".
class SmartDeviceScanPage final : public QWidget {
  Q_OBJECT

 public:
  explicit SmartDeviceScanPage(SmartDevice device, QWidget* parent = nullptr);
  ~SmartDeviceScanPage() override;

  SmartDeviceScanVM* viewModel() const { return _vm; }

 private:
  void rebuild();
  void onConnectDevice(int index);

  SmartDevice _device;
  SmartDeviceScanVM* _vm = nullptr;
  QWidget* _body = nullptr;
  QVBoxLayout* _bodyLayout = nullptr;
  QWidget* _content = nullptr;
};
