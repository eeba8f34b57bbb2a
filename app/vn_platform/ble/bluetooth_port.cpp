/*
 * Opens the Bluetooth module through the module loader's helpers and keeps the outcome, so stack()
 * and loadError() both read the result of one attempt.
 */
#include "bluetooth_port.h"

#include "module_loader.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform::bluetooth {
namespace {

QStringList candidates() {
#ifdef VN_BLUETOOTH_BUILD_PATH
  return moduleCandidates(QString::fromLatin1(kModuleName), QStringLiteral(VN_BLUETOOTH_BUILD_PATH));
#else
  return moduleCandidates(QString::fromLatin1(kModuleName), QString());
#endif
}

// The static keeps a failed attempt as well: a module added later is not seen until the program
// restarts.
const OpenedModule<Stack>& opened() {
  static const auto value = openModuleOnce(&openModule, candidates(), u"bluetooth"_s);
  return value;
}

}  // namespace

Stack* stack() { return opened().table; }

QString loadError() { return opened().error; }

Stack* openModule(const QStringList& paths, QString* error) {
  return openModuleTable<Stack>(paths, kEntryPoint, u"bluetooth"_s, u"the Bluetooth module"_s, u"stack"_s, error);
}

}  // namespace vn::platform::bluetooth
