#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class DeviceListViewModel;
class GeneralAdWidget;

// One ad slot beside the single-host column: an ad at most 112 wide and 240 high (7 to 15), 82
// below the top, aligned towards the column. The ad shown once is kept in the device list's ad
// cache under the slot's key, so a rebuilt slot shows it again without asking the engine.
class SingleDeviceAdWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr auto kLeftKey = "VN_UIKIT_SIGLE-DEVICE_LEFT";
  static constexpr auto kRightKey = "VN_UIKIT_SIGLE-DEVICE_RIGHT";
  static constexpr int kMaxWidth = 112;
  static constexpr int kTop = 82;
  static constexpr int kGap = 15;

  enum class Side { left, right };

  SingleDeviceAdWidget(DeviceListViewModel& devices, Side side, QWidget* parent = nullptr);
  ~SingleDeviceAdWidget() override;

  const QString& positionKey() const { return _key; }
  Side side() const { return _side; }
  GeneralAdWidget* adView() const { return _ad; }

 private:
  DeviceListViewModel& _devices;
  Side _side;
  QString _key;
  GeneralAdWidget* _ad = nullptr;

  Q_DISABLE_COPY_MOVE(SingleDeviceAdWidget)
};
