#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <optional>

#include "ad/ad_engine.h"

class DeviceListViewModel;
class GeneralAdWidget;
namespace vn::toolkit {
class Timer;
}

// The middle pop-up ad of the desktop device page: 20 s after the page's first frame (and again
// after every ad event) the ad of "VN_UIKIT_MIDDLE_POP" is fetched and shown in a dialog; a null
// answer closes an open one. Its close icon stops pop-ups until the program starts again.
class DeviceListAdMixin {
 public:
  static constexpr qint64 kDelayMs = 20000;
  static constexpr auto kPosition = "VN_UIKIT_MIDDLE_POP";

  // Set at start, cleared by the pop-up's close icon; outlives pages and accounts.
  static bool& middlePopAllowed();

  explicit DeviceListAdMixin(QWidget& page);
  virtual ~DeviceListAdMixin();

  // After the page's first frame.
  void initAdState();
  void disposeAd();
  void showAdDialog();

  bool popupShown() const { return _popupShown; }
  bool waiting() const;
  const std::optional<AdvertisementInfo>& lastAd() const { return _lastAd; }
  // The engine's ad view in the open dialog asks for these.
  void onPictureClicked();
  void onCloseIconClicked();

 private:
  void startWait();
  QCoro::Task<> fetch();

  QPointer<QWidget> _page;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  std::unique_ptr<AdverListenMgr::Subscription> _subscription;
  std::optional<AdvertisementInfo> _lastAd;
  bool _popupShown = false;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The corner ad of the device list, for "VN_UIKIT_DEVICE_LEFT": a picture at most 224 wide at
// 280:152. Each answer tells the host list view model whether it shows and is cached there.
class DeviceListFixedAdWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr auto kPosition = "VN_UIKIT_DEVICE_LEFT";
  static constexpr double kAspectRatio = 1.8421052631578947;
  static constexpr double kMaxWidth = 224;

  DeviceListFixedAdWidget(DeviceListViewModel& devices, QWidget* parent = nullptr);
  GeneralAdWidget* slot() const { return _slot; }
  void onAd(const std::optional<AdvertisementInfo>& ad);

 private:
  QPointer<DeviceListViewModel> _devices;
  GeneralAdWidget* _slot = nullptr;
};
