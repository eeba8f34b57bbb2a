#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "mirror_cast_code.h"

// The back-end client of screen casting; it keeps no state and logs nothing (the answers carry
// verification codes).
class VNProjectionMgr final {
 public:
  static VNProjectionMgr& share();

  // This PC's cast code; none on any failure.
  QCoro::Task<std::optional<MirrorCastCode>> getProjectionCode(QString localFastcode, QString remoteId);
  // Throws MirrorCastCodeExpiredException on a 204; none on any other failure.
  QCoro::Task<std::optional<MirrorCastCode>> triggerProjectionCode(QString account, QString castCode, QString fastcode,
                                                                   std::optional<QString> fastcodepwd,
                                                                   QString remoteName);

 private:
  VNProjectionMgr() = default;
};
