#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include "device_list_filters.h"

class DatePickerSelect;
class QGridLayout;

namespace vn::toolkit {
class Timer;
}

// The filter panel's content: the state and system options and the last-online range. Every
// change applies at once; a half range is never applied.
class DeviceListFilterListWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kChainMs = 500;

  struct Options {
    DeviceListFilters filters;
    std::function<void()> onReset;
    std::function<void(const DeviceListFilters&)> onApply;
    std::function<void()> onDateClicked;
  };

  explicit DeviceListFilterListWidget(Options options, QWidget* parent = nullptr);
  ~DeviceListFilterListWidget() override;

  const DeviceListFilters& value() const { return _value; }
  DatePickerSelect* startField() const { return _start; }
  DatePickerSelect* endField() const { return _end; }
  // The option cell of a group's item, by its label's position in the group.
  QWidget* optionCell(DeviceFilterType group, int item) const;
  QWidget* resetButton() const { return _reset; }

  void refresh(const DeviceListFilters& filters);
  void tapOption(DeviceFilterType group, int item);
  bool startChosen(const QDateTime& date, bool close);
  bool endChosen(const QDateTime& date, bool close);

 private:
  void apply();
  void redrawOptions();

  Options _options;
  DeviceListFilters _value;
  QList<QList<QWidget*>> _cells;
  DatePickerSelect* _start = nullptr;
  DatePickerSelect* _end = nullptr;
  QWidget* _reset = nullptr;
  std::unique_ptr<vn::toolkit::Timer> _chain;
  std::unique_ptr<vn::toolkit::Timer> _endDelay;

  Q_DISABLE_COPY_MOVE(DeviceListFilterListWidget)
};
