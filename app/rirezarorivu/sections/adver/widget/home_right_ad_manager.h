#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "ad/ad_engine.h"
#include "ad_records.h"

// The tall ad window beside the home page (root "homeRightAd", position VN_UIKIT_HOMEPAGE_RIGHT),
// owned by the main window: it fetches and opens the window, closes it, and keeps the shown ad
// while the app is locked. Main window only.
class HomeRightAdManager final {
 public:
  static constexpr const char* kKeyCode = "homeRightAd";
  static constexpr const char* kPosition = "VN_UIKIT_HOMEPAGE_RIGHT";

  // What the manager asks of its surroundings; a test replaces them.
  struct Services {
    std::function<QCoro::Task<std::optional<AdvertisementInfo>>(QString position)> getAdInfo;
    // Opens the window from its start arguments; its id, none on failure.
    std::function<QCoro::Task<std::optional<QString>>(QCborMap args)> openWindow;
  };

  static HomeRightAdManager& instance();
  static Services& services();
  static void resetServices();

  // Fetches the ad and opens the window with it; while the app is locked the ad is kept instead.
  // From the first call on, a sign-in or sign-out closes the window, forgets the kept ad and
  // fetches again.
  QCoro::Task<> getHomePageRightAd();
  // The id of the open ad window, none when none is open.
  std::optional<QString> findHomePageRightAdWindow() const;
  // The app locks: keeps the ad the window shows now (its current start arguments) and closes
  // it; true when one was kept. A window that does not answer with a map is left open.
  QCoro::Task<bool> saveAdInfoDisplayed();
  // The app unlocks: reopens the window with the kept ad when none is open; true when no ad
  // window was open.
  QCoro::Task<bool> restoreSavedAdInfo();
  QCoro::Task<> closeHomePageRightAdWindow();

  const std::optional<QCborMap>& savedModel() const { return _saved; }
  bool isLocked() const { return _locked; }
  void resetForTest();

 private:
  HomeRightAdManager() = default;
  QCoro::Task<std::optional<QString>> open(QCborMap args);

  void followAdEvents();

  std::optional<QCborMap> _saved;
  std::unique_ptr<AdverListenMgr::Subscription> _events;
  // Follows the tray's lock and unlock, which call save and restore.
  bool _locked = false;
};
