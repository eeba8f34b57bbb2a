#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

#include "hot_key.h"
#include "vn_event_bus.h"
#include "web_page_events.h"

// The small records and enumerations of the security and remote-control pages.

// The sensitive-process rule choices (`ProcessCheckRuleModel`) sit with `SafeSetupViewModel`, the
// alert kinds with the sensitive-process view model.

// The blacklist page's parameters: its tab.
struct SetupBlacklistParams {
  QString tab;
};

// Sent to the open blacklist web dialog; subscriptions are kept under kTopic.
class SetupBlacklistEvent final : public VNEvent {
 public:
  // Begins "steup", as the page's owner names it.
  static constexpr const char16_t* kTopic = u"steup-web-blacklist-event";

  explicit SetupBlacklistEvent(WebviewCommonEventType type, std::optional<SetupBlacklistParams> params = std::nullopt)
      : type(type), params(std::move(params)) {}

  WebviewCommonEventType type;
  std::optional<SetupBlacklistParams> params;
};
