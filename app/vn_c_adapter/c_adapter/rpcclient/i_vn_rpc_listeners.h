#pragma once

#include <QtCore/QVariantList>

#include "vn_msg_header_view.h"

// Hears the local service's messages (every id but the connection status). `id` is the raw
// 32-bit id; `message` the posted list (item 0 the header's address, then the service's values).
class IVNRPCMsgListener {
 public:
  virtual ~IVNRPCMsgListener() = default;
  virtual void callbackVNRPCMsgNotify(int id, const QVariantList& message,
                                      const vn::core_link::VNMsgHeaderView& header) = 0;
};

// Hears the link's connection status: 1 connected, anything else not.
class IVNRPCStateListener {
 public:
  virtual ~IVNRPCStateListener() = default;
  virtual void callbackVNRPCStateNotify(int status, const QVariantList& message) = 0;
};
