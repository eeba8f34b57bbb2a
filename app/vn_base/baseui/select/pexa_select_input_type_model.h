#pragma once

#include <QtCore/QString>

#include <functional>

class QWidget;

// One option of a select input. The icon and the badge are builders: the menu makes its rows
// afresh at every opening.
struct PexaSelectInputTypeModel {
  // Leading icon of the menu row.
  std::function<QWidget*()> icon;
  // Trailing badge of the menu row; taps on it do nothing.
  std::function<QWidget*()> badge;
  QString value;
  QString label;
  // Picking it selects nothing and reports the option to the owner instead.
  bool disabled = false;
  // Chosen by itself on creation.
  bool isDefault = false;

  // The same option as far as a comparison can tell (builders only by whether they are given).
  bool sameAs(const PexaSelectInputTypeModel& other) const {
    return value == other.value && label == other.label && disabled == other.disabled &&
           isDefault == other.isDefault && bool(icon) == bool(other.icon) && bool(badge) == bool(other.badge);
  }
};
