#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "system_type.h"

class AppLocalizations;
class VNHost;

// One filter set of the host list; an unset field filters nothing, and the login-time range
// applies only with both ends set.
struct DeviceListFilters {
  std::optional<bool> isOnline;
  std::optional<SystemType> systemType;
  std::optional<QDateTime> loginTimeStart;
  std::optional<QDateTime> loginTimeEnd;

  DeviceListFilters copyWith() const { return *this; }
  bool operator==(const DeviceListFilters&) const = default;

  // The hosts passing every set filter, in their order.
  QList<std::shared_ptr<VNHost>> apply(const QList<std::shared_ptr<VNHost>>& hosts) const;
};

enum class DeviceFilterType { state, os };

using TextBuilder = std::function<QString(const AppLocalizations& texts)>;

// One choice of a filter group: a bool for the state group, a system for the os group.
struct DeviceFilterModel {
  std::optional<QString> name;
  TextBuilder labelBuilder;
  std::variant<bool, SystemType> value;

  QString displayLabel(const AppLocalizations& texts) const;
};

// One filter group of the filter panel.
struct DeviceFilters {
  DeviceFilterType filterType = DeviceFilterType::state;
  QList<DeviceFilterModel> items;
  TextBuilder titleBuilder;
  int itemsPerRow = 1;

  QString displayName(const AppLocalizations& texts) const;

  // The state group, then the system group; built once.
  static const QList<DeviceFilters>& allFilterList();
};
