#pragma once

#include <QtCore/QMargins>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "ad/ad_engine.h"

class VNRcConfig;

// The ad slot of a list page, for one ad position. It shows the ad the page hands it, asks the
// engine for the position's ad on every sign-in or sign-out event (none before the first), moves to
// the next cached ad after each click, and shows nothing at all while the user's advertising-message
// switch is off (or not loaded yet). Choosing, drawing and tracking ads are the engine's.
class GeneralAdWidget final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString position;
    std::optional<AdvertisementInfo> adInfo;
    bool isTextAd = false;
    // None: the engine's text or picture style of the position.
    std::optional<AdStyleModel> styleModel;
    // Given: the ad is sized by its aspect ratio, up to maxWidth (which may be infinite).
    std::optional<double> aspectRatio;
    double maxWidth = 0;
    // Told of every ad the slot loads, none included.
    std::function<void(const std::optional<AdvertisementInfo>& ad)> onAdChanged;
    std::function<void()> onClose;
    std::optional<QMargins> padding;
    // The settings model whose advertising-message switch the slot follows; none is the engine's.
    std::shared_ptr<VNRcConfig> config;
  };

  explicit GeneralAdWidget(Options options, QWidget* parent = nullptr);
  ~GeneralAdWidget() override;

  const std::optional<AdvertisementInfo>& currentAd() const { return _ad; }
  // The engine's view of the current ad; none while nothing shows.
  QWidget* adView() const { return _view; }
  bool isSubscribed() const { return _subscription != nullptr; }

  // Asks the engine for the position's ad and takes what it gives.
  QCoro::Task<> getAdData();

  // QWidget
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

 protected:
  // QWidget
  void resizeEvent(QResizeEvent* event) override;

 private:
  class ConfigListener;

  void initAdData();
  void updateAdData(std::optional<AdvertisementInfo> ad);
  QCoro::Task<> takeNextCachedAd();
  bool advertSwitchOn() const;
  void onConfigChanged();
  // Builds the ad part anew: the engine's view in its box, or nothing.
  void buildDeviceListBottomAdWidget();
  QMargins padding() const { return _options.padding.value_or(QMargins()); }

  Options _options;
  std::optional<AdvertisementInfo> _ad;
  bool _switchOn = false;
  std::unique_ptr<AdverListenMgr::Subscription> _subscription;
  std::shared_ptr<ConfigListener> _listener;
  // The ad part (the view, or the box holding it) and the view itself.
  QWidget* _part = nullptr;
  QWidget* _view = nullptr;

  Q_DISABLE_COPY_MOVE(GeneralAdWidget)
};
