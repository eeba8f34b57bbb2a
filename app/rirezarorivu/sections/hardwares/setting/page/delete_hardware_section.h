#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class ListItemButton;
class WakeupDeviceItem;

// The delete row of the settings page: asks, then deletes the device in the device cloud under
// the page's removing overlay. The server's own message wins over the generic failure text.
class DeleteHardwareSection final : public QWidget {
  Q_OBJECT

 public:
  using RunWithLoading = std::function<QCoro::Task<void>(std::function<QCoro::Task<void>()>)>;

  DeleteHardwareSection(std::shared_ptr<WakeupDeviceItem> device, RunWithLoading runWithDeleteLoading,
                        std::function<void()> onDeleted, QWidget* parent = nullptr);

  QString hardwareName() const;
  ListItemButton* button() const { return _button; }
  QCoro::Task<> _delete();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyColors();

  std::shared_ptr<WakeupDeviceItem> _device;
  RunWithLoading _runWithDeleteLoading;
  std::function<void()> _onDeleted;
  ListItemButton* _button = nullptr;
};
