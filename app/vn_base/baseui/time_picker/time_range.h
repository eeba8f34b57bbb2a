#pragma once

#include <array>
#include <optional>

// A time of day as the pickers hold it, on a 24-hour clock: the hour (0 to 23), then the minute
// (0 to 59), each none until it has been chosen.
using TimeValue = std::array<std::optional<int>, 2>;

// A start and an end time of day, as the range picker reports them.
struct TimeRange {
  TimeValue start;
  TimeValue end;

  bool operator==(const TimeRange&) const = default;
};

// The selector popup's size. Only 128 by 264 is in use, and the selector's layout and its
// placement take these numbers as they are.
struct TimeSelectorPopupSize {
  double width = 128;
  double height = 264;
};
