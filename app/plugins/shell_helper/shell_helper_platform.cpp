#include "shell_helper_platform.h"

#include "method_channel_shell_helper.h"

namespace {
std::shared_ptr<ShellHelperPlatform>& current() {
  static std::shared_ptr<ShellHelperPlatform> platform;
  return platform;
}
}  // namespace

ShellHelperPlatform::~ShellHelperPlatform() = default;

ShellHelperPlatform& ShellHelperPlatform::instance() {
  if (!current()) current() = std::make_shared<MethodChannelShellHelper>();
  return *current();
}

void ShellHelperPlatform::setInstance(std::shared_ptr<ShellHelperPlatform> platform) { current() = std::move(platform); }
