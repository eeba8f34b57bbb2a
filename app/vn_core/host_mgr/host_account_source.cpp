#include "host_account_source.h"

#include "vn_core_link_base_interface.h"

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

namespace {
HostPasswordCipher coreCipher() {
  return [](const QString& text, bool isControlled, const QString& factor) {
    return ExtensionEncryptOnString::encrypt(text, isControlled, factor);
  };
}
HostPasswordCipher& cipherSlot() {
  static HostPasswordCipher slot = coreCipher();
  return slot;
}
}  // namespace

void setPasswordCipher(HostPasswordCipher cipher) {
  cipherSlot() = cipher ? std::move(cipher) : coreCipher();
}
const HostPasswordCipher& passwordCipher() { return cipherSlot(); }

}  // namespace host_sources
