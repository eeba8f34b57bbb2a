/*
 * Holds the record in a function-local static, created on first use; current() returns a reference
 * to that slot, so a later setCurrent() shows through it.
 */
#include "usb_ip_login_info.h"

namespace {

std::optional<UsbIpLoginInfo>& processLoginInfo() {
  static std::optional<UsbIpLoginInfo> info;
  return info;
}

}  // namespace

const std::optional<UsbIpLoginInfo>& UsbIpLoginInfo::current() { return processLoginInfo(); }

void UsbIpLoginInfo::setCurrent(std::optional<UsbIpLoginInfo> info) { processLoginInfo() = std::move(info); }
