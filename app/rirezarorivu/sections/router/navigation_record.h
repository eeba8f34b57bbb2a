#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "pexa_navigation_type.h"

// The start destination and the rail form, kept across runs in the app preferences:
// "initial_navigation_type" holds "device" when the user last chose a destination other than
// home (deleted for home), "leftNavMenuType" the rail form's key.
class NavigationRecord final {
 public:
  static NavigationRecord& _instance();

  static constexpr const char* kInitialNavigationTypeKey = "initial_navigation_type";
  static constexpr const char* kLeftNavMenuTypeKey = "leftNavMenuType";

  // The stored text; none when nothing (or something that is not text) is stored.
  QCoro::Task<std::optional<QString>> getInitialNavigationType() const;
  QCoro::Task<> setInitialNavigationType(QString value) const;
  QCoro::Task<> setDeviceNavigtionType() const;
  QCoro::Task<> deleteInitialNavigationType() const;
  QCoro::Task<bool> isDeviceNavitionType() const;
  QCoro::Task<bool> isDeviceNavitionTypeAsync() const;
  // "pure" and "rail" as stored, anything else (or nothing) `drawer`.
  QCoro::Task<PexaNavigationType> getLeftNavMenuType() const;
  QCoro::Task<> setLeftNavMenuType(QString value) const;

 private:
  NavigationRecord() = default;
};
