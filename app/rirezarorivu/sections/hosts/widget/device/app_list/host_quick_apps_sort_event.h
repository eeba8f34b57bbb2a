#pragma once

#include "vn_event_bus.h"

// Published after a pin change of a host's quick apps; every strip and full list redraws.
class HostQuickAppsSortEvent final : public VNEvent {};

// The key the quick-app views subscribe under.
inline constexpr auto kHostAppsSortKey = u"host-apps-sort";
