#include "fallback_service_link.h"

#include "vn_rpcclient_mgr.h"

namespace fallback_service_link_detail {

class RpcClientLink final : public FallbackServiceLink {
 public:
  bool supported() override { return VNRpcclientMgr::share().supportRpc(); }
  bool isConnected() override { return VNRpcclientMgr::share().isConnect(); }
  bool writeFallbackInfo(const QString& group, const QString& key, const QString& value) override {
    return VNRpcclientMgr::share().writefallbackinfo(group, key, value);
  }
};

std::shared_ptr<FallbackServiceLink>& installed() {
  static std::shared_ptr<FallbackServiceLink> link;
  return link;
}

}  // namespace fallback_service_link_detail

FallbackServiceLink& FallbackServiceLink::current() {
  auto& link = fallback_service_link_detail::installed();
  if (!link) link = std::make_shared<fallback_service_link_detail::RpcClientLink>();
  return *link;
}

void FallbackServiceLink::install(std::shared_ptr<FallbackServiceLink> link) {
  fallback_service_link_detail::installed() = std::move(link);
}
