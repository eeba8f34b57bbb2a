#include "media_devices_port.h"

#include "module_loader.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform::media {
namespace {

QStringList candidates() {
#ifdef VN_MEDIA_DEVICES_BUILD_PATH
  return moduleCandidates(QString::fromLatin1(kModuleName), QStringLiteral(VN_MEDIA_DEVICES_BUILD_PATH));
#else
  return moduleCandidates(QString::fromLatin1(kModuleName), QString());
#endif
}

const OpenedModule<Devices>& opened() {
  static const auto value = openModuleOnce(&openModule, candidates(), u"media_devices"_s);
  return value;
}

}  // namespace

Devices* devices() { return opened().table; }

QString loadError() { return opened().error; }

Devices* openModule(const QStringList& paths, QString* error) {
  return openModuleTable<Devices>(paths, kEntryPoint,
                                  u"media_devices"_s, u"the media devices module"_s, u"devices"_s, error);
}

}  // namespace vn::platform::media
