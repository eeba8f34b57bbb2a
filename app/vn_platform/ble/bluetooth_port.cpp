#include "bluetooth_port.h"

#include "module_loader.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform::bluetooth {
namespace {

struct Loaded {
  Stack* stack = nullptr;
  QString error;
};

QStringList candidates() {
#ifdef VN_BLUETOOTH_BUILD_PATH
  return moduleCandidates(QString::fromLatin1(kModuleName), QStringLiteral(VN_BLUETOOTH_BUILD_PATH));
#else
  return moduleCandidates(QString::fromLatin1(kModuleName), QString());
#endif
}

Loaded load() {
  Loaded loaded;
  loaded.stack = openModule(candidates(), &loaded.error);
  if (loaded.stack == nullptr) VnLogger::error(u"[bluetooth] "_s + loaded.error);
  return loaded;
}

const Loaded& loaded() {
  static const Loaded value = load();
  return value;
}

}  // namespace

Stack* stack() { return loaded().stack; }

QString loadError() { return loaded().error; }

Stack* openModule(const QStringList& paths, QString* error) {
  Stack* made = nullptr;
  openModuleEntry(paths, kEntryPoint, u"bluetooth"_s, u"the Bluetooth module"_s, u"stack"_s,
                  [&made](QFunctionPointer entry) {
                    made = reinterpret_cast<Stack* (*)()>(entry)();
                    return made != nullptr;
                  },
                  error);
  return made;
}

}  // namespace vn::platform::bluetooth
