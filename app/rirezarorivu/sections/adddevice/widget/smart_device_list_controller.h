#pragma once

#include <functional>
#include <utility>

// The add-device page's handle on its smart-hardware list: the page's "SIM card activation"
// action asks the list to open the SIM list, and the list, once built, says how.
class SmartDeviceListController final {
 public:
  SmartDeviceListController() = default;

  // The list's handler for opening the SIM list; an empty function forgets it.
  void setOpenActiveSimList(std::function<void()> handler) { _openActiveSimList = std::move(handler); }
  bool hasOpenActiveSimList() const { return static_cast<bool>(_openActiveSimList); }

  // Runs the list's handler; without one, does nothing.
  void openActiveSimList() const {
    if (_openActiveSimList) _openActiveSimList();
  }

 private:
  std::function<void()> _openActiveSimList;
};
