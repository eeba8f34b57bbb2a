#include "vn_rpc_clientlib_mgr.h"

#include <cstring>

#include "guarded_zone.h"
#include "native_port.h"
#include "native_utf8.h"
#include "rpcclient_events.h"
#include "vn_rpc_client_dynamic_lib.h"
#include "vn_rpc_client_interface.h"
#include "vn_rpc_client_runtime.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr const char* kModulesDirEnvKey = "vn.env.modules.dir";
constexpr const char* kConfigPathEnvKey = "vn.rpcclient.property.ConfigPath";
// Kind 3: the value is a NUL-terminated UTF-8 text.
constexpr uint32_t kTextEnvKind = 3;

// The library is handed the byte length of the key, not of the value.
void setTextEnv(VNRpcClientRuntime& runtime, const char* key, const QString& value,
                RpcClientEnvTexts& kept) {
  auto nativeKey = std::make_unique<vn::c_adapter::NativeUtf8>(QString::fromLatin1(key));
  auto nativeValue = std::make_unique<vn::c_adapter::NativeUtf8>(value);
  runtime.vn_rpc_client_runtime_set_env(nativeKey->get(), kTextEnvKind, nativeValue->get(),
                                        static_cast<uint32_t>(std::strlen(key)));
  kept.push_back(std::move(nativeKey));
  kept.push_back(std::move(nativeValue));
}

}  // namespace

RpcClientEnvTexts init_rpcclient(vn::toolkit::NativePort& port, VNRpcClientRuntime& runtime) {
  runtime.vn_rpc_client_init(vn::toolkit::nativeApiData(), port.id());
  RpcClientEnvTexts kept;
  setTextEnv(runtime, kModulesDirEnvKey, vn::c_adapter::rpcClientModulesDir(), kept);
  setTextEnv(runtime, kConfigPathEnvKey, vn::c_adapter::rpcClientConfigPath(), kept);
  return kept;
}

VnRpcClientlibMgr& VnRpcClientlibMgr::share() {
  // A constructor that throws leaves the instance unmade, so the next call tries again.
  static VnRpcClientlibMgr instance;
  return instance;
}

VnRpcClientlibMgr::VnRpcClientlibMgr() {
  _vnrpcclientPort = std::make_unique<vn::toolkit::NativePort>();
  _vnrpcclientPort->setHandler([](const QVariantList& message) {
    vn::c_adapter::runGuarded([&message] { vNRpcClientEventDispatch(QVariant(message)); });
  });
  _coreLib = vn::c_adapter::VNRpcClientDynamicLib();
  _lumoRpcClientRuntimeLib = std::make_unique<VNRpcClientRuntime>(_coreLib);
  _envTexts = init_rpcclient(*_vnrpcclientPort, *_lumoRpcClientRuntimeLib);
  _rpcClientInterface = std::make_unique<VNRpcClientInterface>(_coreLib);
}

VnRpcClientlibMgr::~VnRpcClientlibMgr() = default;

void VnRpcClientlibMgr::uninit() {
  if (_uninitialised) {
    return;
  }
  _uninitialised = true;
  _lumoRpcClientRuntimeLib->vn_rpc_client_uninit();
  _vnrpcclientPort->close();
}
