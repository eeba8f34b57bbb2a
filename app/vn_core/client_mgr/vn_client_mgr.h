#pragma once

#include <qcoro/qcorotask.h>

#include "client_features.h"

// The engine's entry to the client feature switches of the back end.
class VNClientMgr final {
 public:
  static VNClientMgr& share();

  // The switches of a 2xx map answer; the empty record for any other answer, a network error or
  // a failed parse. Never throws and logs nothing.
  QCoro::Task<ClientFeatures> getClientFeatures();

 private:
  VNClientMgr() = default;
};
