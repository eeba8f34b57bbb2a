#include "host_account_source.h"

namespace host_sources {

namespace {
std::shared_ptr<IHostAccountSource>& accountSlot() {
  static std::shared_ptr<IHostAccountSource> slot;
  return slot;
}
std::shared_ptr<IHostHardwareSource>& hardwareSlot() {
  static std::shared_ptr<IHostHardwareSource> slot;
  return slot;
}
}  // namespace

void setAccountSource(std::shared_ptr<IHostAccountSource> source) {
  accountSlot() = std::move(source);
}
std::shared_ptr<IHostAccountSource> accountSource() { return accountSlot(); }
void setHardwareSource(std::shared_ptr<IHostHardwareSource> source) {
  hardwareSlot() = std::move(source);
}
std::shared_ptr<IHostHardwareSource> hardwareSource() { return hardwareSlot(); }

}  // namespace host_sources
