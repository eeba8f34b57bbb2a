#pragma once

#include "base_listener.h"

// Connection events of one plug-in in the core (scope 1).
class ConnectorListener : public BaseListener {
 public:
  // `state` and `error` are the core's connection state and error code, passed as they came.
  virtual void onEvent(int state, int error) = 0;
};
