#include "media_devices_port.h"

#include "module_loader.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform::media {
namespace {

struct Loaded {
  Devices* devices = nullptr;
  QString error;
};

QStringList candidates() {
#ifdef VN_MEDIA_DEVICES_BUILD_PATH
  return moduleCandidates(QString::fromLatin1(kModuleName), QStringLiteral(VN_MEDIA_DEVICES_BUILD_PATH));
#else
  return moduleCandidates(QString::fromLatin1(kModuleName), QString());
#endif
}

Loaded load() {
  Loaded loaded;
  loaded.devices = openModule(candidates(), &loaded.error);
  if (loaded.devices == nullptr) VnLogger::error(u"[media_devices] "_s + loaded.error);
  return loaded;
}

const Loaded& loaded() {
  static const Loaded value = load();
  return value;
}

}  // namespace

Devices* devices() { return loaded().devices; }

QString loadError() { return loaded().error; }

Devices* openModule(const QStringList& paths, QString* error) {
  Devices* made = nullptr;
  openModuleEntry(paths, kEntryPoint, u"media_devices"_s, u"the media devices module"_s, u"devices"_s,
                  [&made](QFunctionPointer entry) {
                    made = reinterpret_cast<Devices* (*)()>(entry)();
                    return made != nullptr;
                  },
                  error);
  return made;
}

}  // namespace vn::platform::media
