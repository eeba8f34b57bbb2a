#pragma once

#include <memory>

#include "ws_receivers.h"

// Hands the push channel's smart-plug messages to the one receiver that shows a device's live
// state (the detail view model). Attaching replaces the earlier receiver; null detaches.
class VNSmartPlugWsMgr final {
 public:
  static VNSmartPlugWsMgr& share();

  void attachSmartPlugOutletStatusChange(std::shared_ptr<ISmartPlugOutletStatusChangeListener> receiver);
  void attachPlugSensorChange(std::shared_ptr<ISmartPlugSensorChangeListener> receiver);
};
