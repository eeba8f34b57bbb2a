#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "ubw_badge_models.h"

// The back-end requests of the notice windows.
class UbwBadgeRequestMgr final {
 public:
  UbwBadgeRequestMgr() = delete;

  // The risk record of the controller with `clientId`; none for an answer outside 2xx, a body
  // that is no JSON, a field of the wrong type, or a failed call. A JSON body that is no map gives
  // a record of nulls.
  static QCoro::Task<std::optional<UbwBadgeRiskLevelModel>> getRiskLevelInfo(QString clientId);
};
