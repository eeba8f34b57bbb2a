#pragma once

#include <QtCore/QVariantMap>

#include "vn_event_bus.h"

enum class HuaweiLoginPageEventType { getAnonymousPhone, swichtLoginType };

// What the sign-in window tells the phone maker's sign-in view when the user picks that kind:
// `getAnonymousPhone`, then `swichtLoginType` with {"type": "LoginType.huawei"}.
class HuaweiLoginPageEvent final : public VNEvent {
 public:
  HuaweiLoginPageEvent(HuaweiLoginPageEventType type, QVariantMap data = {}) : type(type), data(std::move(data)) {}

  HuaweiLoginPageEventType type;
  QVariantMap data;
};

// The subscription key of the view's listener.
inline constexpr char16_t kHuaweiLoginEventKey[] = u"huaweiLoginEvent";
