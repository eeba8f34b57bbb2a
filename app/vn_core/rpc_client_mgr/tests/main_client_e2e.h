#pragma once

#include "service_e2e_fixture.h"
#include "vn_rpcclient_mgr.h"

namespace vn::service_e2e {

// Starts the stand-in service and connects this engine's main client to it, for a test suite;
// null when either fails (the service is stopped again then).
// `extraConfig` as for ServiceRun.
inline ServiceRun* startServiceWithMainClient(const QByteArray& extraConfig = {}) {
  auto* service = new ServiceRun(extraConfig);
  VNRpcclientMgr& mgr = VNRpcclientMgr::share();
  if (service->ready()) {
    mgr.init(true);
    if (mgr.start()) {
      mgr.waitConnect();
      if (waitUntil([&] { return mgr.isConnect(); })) return service;
    }
  }
  mgr.uninit();
  mgr.unInitRpcClient();
  delete service;
  return nullptr;
}

// Ends what startServiceWithMainClient began.
inline void stopServiceWithMainClient(ServiceRun*& service) {
  VNRpcclientMgr::share().uninit();
  VNRpcclientMgr::share().unInitRpcClient();
  delete service;
  service = nullptr;
}

}  // namespace vn::service_e2e
