#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class AppLocalizations;
class VNHost;

// A row without an editable or copyable value is a `name` row.
enum class HostDetailItemValueType { name, description, fastcode, kvmMacAddress };
enum class HostDetailItemAccessoryType { none, edit, copy, onSwitch, toNext };

// One row of a host's detail panel: its label in the current language, the value (none: not
// known), what the value is and what the row offers.
struct HostDetailItemViewModel {
  std::function<QString(const AppLocalizations&)> label;
  std::optional<QString> value;
  HostDetailItemValueType valueType = HostDetailItemValueType::name;
  HostDetailItemAccessoryType accessory = HostDetailItemAccessoryType::none;
};

using HostDetailItems = QList<HostDetailItemViewModel>;

// The KVM section's single row: the MAC address the KVM wakes the host with, editable.
HostDetailItems getMacTopList(const VNHost& host);
