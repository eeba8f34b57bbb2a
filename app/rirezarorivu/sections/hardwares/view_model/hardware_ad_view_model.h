#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

#include "ad/ad_engine.h"

// The hardware page's text ad: the ad last shown and whether the user closed it, kept for the
// account's stay (a sign-in or account switch offers it again). One per engine.
class HardwareAdViewModel final : public QObject {
  Q_OBJECT

 public:
  static constexpr auto kPosition = "VN_UIKIT_HARDWARES";

  explicit HardwareAdViewModel(QObject* parent = nullptr) : QObject(parent) {}

  std::optional<AdvertisementInfo> getCacheAdInfo() const;
  bool isAdClosed() const;
  bool shouldFetchAd() const { return !isAdClosed() && !getCacheAdInfo(); }
  // A closed slot takes no ad; an equal ad is not stored again.
  void setCacheAdInfo(const AdvertisementInfo& info);
  void closeAd();
  void changeInit();

 Q_SIGNALS:
  void changed();

 private:
  struct HardwareAdSlot {
    std::optional<AdvertisementInfo> info;
    bool closed = false;
  };
  HardwareAdSlot& _slot();

  QHash<QString, HardwareAdSlot> _slots;

  Q_DISABLE_COPY_MOVE(HardwareAdViewModel)
};
