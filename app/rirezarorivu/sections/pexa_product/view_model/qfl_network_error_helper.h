#pragma once

#include <QtCore/QString>

#include "qfl_rpc_result.h"

// The texts of failed networking replies.
class QflNetworkErrorHelper final {
 public:
  QflNetworkErrorHelper() = delete;

  // Possibly "": a business code without a tip of its own leaves the text to the caller.
  static QString tipOf(const QflRpcResult& reply, bool isSelfClient);
  static QString _tipOfBusinessErrorCode(qint64 code);
  // The plug-in started, but its network information may be wrong.
  static bool isNetworkInfoUnreliable(const QflRpcResult& reply);

  static constexpr qint64 kNoTipCode = 201408512;       // 0x0C014000
  static constexpr qint64 kInfoUnreliableCode = 201416770;  // 0x0C016042
};
