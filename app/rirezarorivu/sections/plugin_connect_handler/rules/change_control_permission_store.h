#pragma once

#include <optional>

// The permission setting of a pending hand-over of control, one per engine: a bit set (0x08 always
// set by an invitation, 0x04 control, 0x02 clipboard, 0x01 files). Kept from the invitation until
// the session it grants starts; taking it clears it, so it reaches one session only.
class ChangeControlPermissionStore final {
 public:
  static ChangeControlPermissionStore& share();

  std::optional<int> changeControlPermissionSetting;

  // The kept setting, cleared; none when nothing is kept.
  std::optional<int> remove();

 private:
  ChangeControlPermissionStore() = default;
};
