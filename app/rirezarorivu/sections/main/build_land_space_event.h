#pragma once

#include <QtCore/QVariantMap>

#include "vn_event_bus.h"

enum class BuildLandSpaceEventType { setShowAboutPage };

// Opens (data "show" true) or closes (anything else) the wide frame's account panel.
class BuildLandSpaceEvent final : public VNEvent {
 public:
  explicit BuildLandSpaceEvent(BuildLandSpaceEventType type, QVariantMap data = {})
      : type(type), data(std::move(data)) {}

  BuildLandSpaceEventType type;
  QVariantMap data;
};
