#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class VNHost;

// The offline panel of the desktop preview: the power-on control in its text form when wake-up
// hardware is bound to the host, else centred white tips (two for a smart device, one otherwise).
class SingleDeviceDestopOfflineWidget final : public QWidget {
  Q_OBJECT

 public:
  explicit SingleDeviceDestopOfflineWidget(std::shared_ptr<VNHost> host, QWidget* parent = nullptr);
  ~SingleDeviceDestopOfflineWidget() override;

  QStringList offlineTipsList() const;
  // The power-on control, when there is one.
  QWidget* powerOn() const { return _powerOn; }

 private:
  std::shared_ptr<VNHost> _host;
  QWidget* _powerOn = nullptr;

  Q_DISABLE_COPY_MOVE(SingleDeviceDestopOfflineWidget)
};
