#include "vn_core_link_runtime.h"

#include <QtCore/QThreadPool>

#include <cstring>

#include "console_print.h"
#include "dl_open.h"
#include "install_paths.h"
#include "isolate.h"
#include "native_port.h"
#include "native_utf8.h"

using namespace Qt::Literals::StringLiterals;
using vn::c_adapter::DynamicLibraryPtr;
using vn::c_adapter::NativeUtf8;

VNCoreLinkRuntime::VNCoreLinkRuntime(DynamicLibraryPtr library)
    : _init(library, "vn_core_link_init"),
      _uninit(library, "vn_core_link_uninit"),
      _setIniconfig(library, "vn_core_link_set_iniconfig"),
      _setEnv(library, "vn_core_link_runtime_set_env"),
      _releasePropertyparam(library, "vn_core_link_release_propertyparam") {}

intptr_t VNCoreLinkRuntime::vn_core_link_init(void* apiData, qint64 nativePort, qint64 windowId,
                                              qint64 pluginId, qint64 channelId) {
  return _init(apiData, nativePort, windowId, pluginId, channelId);
}

void VNCoreLinkRuntime::vn_core_link_uninit(qint64 windowId) { _uninit(windowId); }

void VNCoreLinkRuntime::vn_core_link_set_iniconfig(const char* path) { _setIniconfig(true, path); }

void VNCoreLinkRuntime::vn_core_link_runtime_set_env(const char* key, const void* value,
                                                     quint32 length) {
  _setEnv(key, 3, value, length);
}

void VNCoreLinkRuntime::vn_core_link_release_propertyparam(VN_PropertyParam_* record) {
  _releasePropertyparam(record);
}

namespace vn::core_link {

qint64 computeCoreWindowId(const std::optional<QString>& windowIdText, bool usbipHelperMode) {
  if (usbipHelperMode) {
    return 0;
  }
  if (!windowIdText) {
    return -1;
  }
  bool ok = false;
  const qint64 id = windowIdText->trimmed().toLongLong(&ok);
  return ok ? id : -1;
}

}  // namespace vn::core_link

namespace {

DynamicLibraryPtr orCoreLink(DynamicLibraryPtr library) {
  return library ? library : vn::c_adapter::vnCoreLinkDynamicLib();
}

quint32 keyLength(const char* key) { return static_cast<quint32>(std::strlen(key)); }

}  // namespace

void initCorelink(vn::toolkit::NativePort& receivePort, VNCoreLinkRuntime& runtime, qint64 windowId,
                  std::optional<qint64> pluginId, std::optional<qint64> channelId) {
  void* apiData = vn::toolkit::nativeApiData();
  const qint64 nativePort = receivePort.id();
  runtime.vn_core_link_init(apiData, nativePort, windowId, pluginId.value_or(-1),
                            channelId.value_or(0));

  // The core copies what it is given, so the copies are freed as soon as each call returns.
  {
    const NativeUtf8 key(QString::fromLatin1(vn::core_link::kModulesDirKey));
    const NativeUtf8 folder(vn::platform::modulesDir());
    runtime.vn_core_link_runtime_set_env(key.get(), folder.get(),
                                         keyLength(vn::core_link::kModulesDirKey));
  }
  {
    const NativeUtf8 path(vn::platform::configIniPath());
    runtime.vn_core_link_set_iniconfig(path.get());
  }
}

void warmupCoreLink(const QString& iniPath, const QString& modulesDir, DynamicLibraryPtr library) {
  vn::c_adapter::NativeFunction<void(const char*, const char*)> warmup(orCoreLink(std::move(library)),
                                                                       "vn_core_link_warmup");
  const NativeUtf8 modules(modulesDir);
  const NativeUtf8 ini(iniPath);
  warmup(modules.get(), ini.get());
}

namespace {

void runWarmupIgnoringErrors(const DynamicLibraryPtr& library) {
  try {
    warmupCoreLink(vn::platform::configIniPath(), vn::platform::modulesDir(), library);
  } catch (const std::exception& error) {
    vn::c_adapter::debugPrint(u"warmupPluginModules failed: "_s + QString::fromUtf8(error.what()));
  }
}

}  // namespace

namespace vn::core_link::detail {

// A named job type: a coroutine frame must not hold a type without linkage (unity builds).
struct WarmupJob {
  DynamicLibraryPtr library;
  void operator()() const { runWarmupIgnoringErrors(library); }
};

}  // namespace vn::core_link::detail

QCoro::Task<> warmupPluginModules(DynamicLibraryPtr library) {
  try {
    // The task is made outside the co_await expression: GCC 12 destroys temporaries of a
    // co_await operand twice.
    auto warmup = vn::toolkit::Isolate::run(vn::core_link::detail::WarmupJob{std::move(library)});
    co_await std::move(warmup);
  } catch (const std::exception& error) {
    vn::c_adapter::debugPrint(u"warmupPluginModules failed: "_s + QString::fromUtf8(error.what()));
  }
}

void startWarmupPluginModules() {
  QThreadPool::globalInstance()->start([] { runWarmupIgnoringErrors({}); });
}

void setSslAuthMode(bool certificateVerify, DynamicLibraryPtr library) {
  VNCoreLinkRuntime runtime(orCoreLink(std::move(library)));
  const NativeUtf8 key(QString::fromLatin1(vn::core_link::kSslAuthModeKey));
  const NativeUtf8 value(certificateVerify ? u"0"_s : u"1"_s);
  runtime.vn_core_link_runtime_set_env(key.get(), value.get(),
                                       keyLength(vn::core_link::kSslAuthModeKey));
}
