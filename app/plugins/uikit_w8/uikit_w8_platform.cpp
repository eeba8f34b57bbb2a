#include "uikit_w8_platform.h"

#include "method_channel_uikit_w8.h"

namespace {

std::shared_ptr<UikitW8Platform>& current() {
  static std::shared_ptr<UikitW8Platform> platform;
  return platform;
}

}  // namespace

UikitW8Platform::~UikitW8Platform() = default;

UikitW8Platform& UikitW8Platform::instance() {
  if (!current()) current() = std::make_shared<MethodChannelUikitW8>();
  return *current();
}

void UikitW8Platform::setInstance(std::shared_ptr<UikitW8Platform> platform) { current() = std::move(platform); }
