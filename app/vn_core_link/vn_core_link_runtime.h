#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

#include "dynamic_library.h"
#include "native_function.h"
#include "vn_core_link_types.h"

namespace vn::toolkit {
class NativePort;
}

// Binding of the core's runtime functions. Each symbol is looked up at its first call and kept;
// a missing symbol throws SymbolLookupError from that call.
class VNCoreLinkRuntime final {
 public:
  explicit VNCoreLinkRuntime(vn::c_adapter::DynamicLibraryPtr library);

  intptr_t vn_core_link_init(void* apiData, qint64 nativePort, qint64 windowId, qint64 pluginId,
                             qint64 channelId);
  void vn_core_link_uninit(qint64 windowId);
  // Passes true before the path, as the app always does.
  void vn_core_link_set_iniconfig(const char* path);
  // Passes kind 3 (a NUL-terminated UTF-8 text) between key and value; `length` is the byte
  // length of the key text.
  void vn_core_link_runtime_set_env(const char* key, const void* value, quint32 length);
  void vn_core_link_release_propertyparam(VN_PropertyParam_* record);

 private:
  vn::c_adapter::NativeFunction<intptr_t(void*, int64_t, int64_t, int64_t, int64_t)> _init;
  vn::c_adapter::NativeFunction<void(int64_t)> _uninit;
  vn::c_adapter::NativeFunction<void(bool, const char*)> _setIniconfig;
  vn::c_adapter::NativeFunction<void(const char*, uint32_t, const void*, uint32_t)> _setEnv;
  vn::c_adapter::NativeFunction<void(VN_PropertyParam_*)> _releasePropertyparam;
};

namespace vn::core_link {

// The environment keys the app sets in the core.
inline constexpr const char* kModulesDirKey = "vn.env.modules.dir";
inline constexpr const char* kSslAuthModeKey = "vn.env.ssl.authmode";

// The core's window id of this engine: the window id text as an integer, -1 when it is missing or
// not a number, 0 in the USB-over-IP helper mode whatever the text says.
qint64 computeCoreWindowId(const std::optional<QString>& windowIdText, bool usbipHelperMode);

}  // namespace vn::core_link

// Starts the core in this engine: hands it the native-API table and the port, then the modules
// folder and the configuration file. An absent pluginId goes as -1, an absent channelId as 0.
// Errors (a missing symbol) reach the caller.
void initCorelink(vn::toolkit::NativePort& receivePort, VNCoreLinkRuntime& runtime, qint64 windowId,
                  std::optional<qint64> pluginId = std::nullopt,
                  std::optional<qint64> channelId = std::nullopt);

// Calls the core's warm-up with the modules folder first and the configuration path second,
// through `library` (vnCoreLinkDynamicLib() when null). Errors reach the caller.
void warmupCoreLink(const QString& iniPath, const QString& modulesDir,
                    vn::c_adapter::DynamicLibraryPtr library = {});

// Start-up's warm-up: builds the two paths and runs warmupCoreLink on a worker thread; every
// error is printed and dropped. The task finishes when the worker is done.
QCoro::Task<> warmupPluginModules(vn::c_adapter::DynamicLibraryPtr library = {});
// The same, not awaited: start-up fires it and goes on.
void startWarmupPluginModules();

// Tells the core whether server certificates are checked ("0") or not ("1"). Errors reach the
// caller.
void setSslAuthMode(bool certificateVerify, vn::c_adapter::DynamicLibraryPtr library = {});
