#include "vn_rpc_serverlib_mgr.h"

#include "guarded_zone.h"
#include "native_port.h"
#include "vn_rpc_client_dynamic_lib.h"
#include "vn_rpc_server_events.h"
#include "vn_rpc_server_interface.h"
#include "vn_rpc_server_runtime.h"

void init_rpcserver(vn::toolkit::NativePort& port, VNRpcServerRuntime& runtime) {
  runtime.vn_rpc_server_init(vn::toolkit::nativeApiData(), port.id());
}

VnRpcServerlibMgr& VnRpcServerlibMgr::share() {
  static VnRpcServerlibMgr instance;
  return instance;
}

VnRpcServerlibMgr::VnRpcServerlibMgr() {
  _vnRpcServerPort = std::make_unique<vn::toolkit::NativePort>();
  _vnRpcServerPort->setHandler([](const QVariantList& message) {
    vn::c_adapter::runGuarded([&message] { vNRpcServerEventDispatch(QVariant(message)); });
  });
  _coreLib = vn::c_adapter::VNRpcClientDynamicLib();
  _lumoRpcServerRuntimeLib = std::make_unique<VNRpcServerRuntime>(_coreLib);
  init_rpcserver(*_vnRpcServerPort, *_lumoRpcServerRuntimeLib);
  _rpcServerInterface = std::make_unique<VNRpcServerInterface>(_coreLib);
}

VnRpcServerlibMgr::~VnRpcServerlibMgr() = default;
