#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "ad_records.h"
#include "time_source.h"

class ExternalAdvWebController;
class QWidget;

// The ad of one remote-session screen: loads it when the position's frequency limit allows,
// after the position's delay (the remote desktop's ad 15 minutes into the session unless the
// back end says otherwise), counts the load, hands the view to the screen, swaps in the next ad
// after a click and hides the ad ten seconds after the screen last laid it out. After dispose
// nothing of a load still under way stores, fetches or calls the screen.
class AdManager final {
 public:
  AdManager();
  ~AdManager();

  // `onWidget` gets each view to place (the screen owns it); `onResult` true when an ad shows,
  // false when it is to be hidden; `onFailure` after an error of the load.
  void initAdData(const QString& position, bool firstSwitch, bool secondSwitch, std::function<void()> onFailure,
                  std::function<void(QWidget*)> onWidget, std::function<void(bool)> onResult);
  // (Re)starts the ten-second timer that hides the ad.
  void startAdAutoCloseTimer();
  void clearAdvertisement();
  void dispose();

  // Seconds before the position's load: the entry's delay for the remote desktop's ad (900
  // without one), 0 for every other position.
  static qint64 delayOf(const QString& position, const std::optional<AdFrequency>& frequency);
  // The outside network's placement of the position: the entry's `third_id`, "" without one.
  static QString placementIdOf(const QString& position, const std::optional<AdFrequency>& frequency);
  // The controller of the outside network's ad, made on first use.
  const std::shared_ptr<ExternalAdvWebController>& externalController();

 private:
  struct Alive {
    bool alive = true;
  };
  QCoro::Task<> load(QString position, std::function<void()> onFailure, std::function<void(QWidget*)> onWidget);
  void showNext(QString position, std::function<void(QWidget*)> onWidget);
  QWidget* buildView(const QString& position, const AdvertisementInfo& ad, std::function<void()> onClick,
                     std::function<void()> onClose);

  std::shared_ptr<Alive> _alive = std::make_shared<Alive>();
  std::unique_ptr<vn::toolkit::Timer> _autoClose;
  std::function<void(bool)> _onResult;
  std::optional<AdFrequency> _frequency;
  std::shared_ptr<ExternalAdvWebController> _external;
};
