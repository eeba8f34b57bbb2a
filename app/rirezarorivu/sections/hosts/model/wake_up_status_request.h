#pragma once

#include "host_request.h"

// The ports and networks a hardware host reports.
class WakeUpStatusRequest final : public HostRequest {
 public:
  explicit WakeUpStatusRequest(const QString& remoteId);
};
