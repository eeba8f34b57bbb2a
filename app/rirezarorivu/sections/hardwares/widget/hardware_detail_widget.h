#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class IHardwareMgrListener;
class QVBoxLayout;
class WakeupDeviceItem;

// A device's information panel: name, remark, model, serial number, MAC address and service
// edition, read-only, with the help link. Every build reads the record, so a manager
// notification shows the current values.
class HardwareDetailWidget final : public QWidget {
  Q_OBJECT

 public:
  HardwareDetailWidget(std::function<void()> onBack, std::shared_ptr<WakeupDeviceItem> hardware, bool isPage,
                       int width = 300, QWidget* parent = nullptr);
  ~HardwareDetailWidget() override;
  void rebuild();
  // The values shown, label then value, for tests.
  QList<QPair<QString, QString>> shownRows() const { return _rows; }

 private:
  std::function<void()> _onBack;
  std::shared_ptr<WakeupDeviceItem> _hardware;
  bool _isPage = false;
  QWidget* _card = nullptr;
  QVBoxLayout* _cardLayout = nullptr;
  QList<QPair<QString, QString>> _rows;
  std::shared_ptr<IHardwareMgrListener> _listener;

  Q_DISABLE_COPY_MOVE(HardwareDetailWidget)
};
