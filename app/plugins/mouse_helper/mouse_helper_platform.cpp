#include "mouse_helper_platform.h"

#include "method_channel_mouse_helper.h"

namespace {

std::shared_ptr<MouseHelperPlatform>& installed() {
  static std::shared_ptr<MouseHelperPlatform> platform;
  return platform;
}

}  // namespace

MouseHelperPlatform::~MouseHelperPlatform() = default;

MouseHelperPlatform& MouseHelperPlatform::instance() {
  std::shared_ptr<MouseHelperPlatform>& platform = installed();
  if (!platform) platform = std::make_shared<MethodChannelMouseHelper>();
  return *platform;
}

void MouseHelperPlatform::setInstance(std::shared_ptr<MouseHelperPlatform> platform) {
  installed() = std::move(platform);
}
