#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

#include "ad/ad_engine.h"

class TopBarViewModel;

// The search panel's one-line text ad, 44 high: shown while the advertising-message switch is on
// and the search ad was not closed in this run. A click on the slot outside the ad opens the help
// desk's feedback page.
class HotAdWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 44;
  static constexpr int kRowHeight = 36;
  static constexpr int kCloseGlyph = 59159;
  static constexpr auto kPosition = "VN_MAC_SEARCH";

  // `topBar` (may be none) holds the closed flag and handles the click on the ad.
  HotAdWidget(std::function<void(bool)> onVisibilityChanged, std::optional<AdvertisementInfo> info,
              TopBarViewModel* topBar, QWidget* parent = nullptr);

  void setAdInfo(std::optional<AdvertisementInfo> info);
  // The engine's view of the ad; none while nothing shows.
  QWidget* adView() const { return _view; }
  // The style the ad is drawn in, for a width of the slot.
  static AdStyleModel styleFor();

  // What the engine's view calls.
  void onAdClicked();
  void onCloseClicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void rebuild();

  std::function<void(bool)> _onVisibilityChanged;
  std::optional<AdvertisementInfo> _info;
  QPointer<TopBarViewModel> _topBar;
  QWidget* _row = nullptr;
  QPointer<QWidget> _view;
};
