#include "vn_http.h"

#include "pexa_http.h"

VNHttp& VNHttp::share() {
  static VNHttp instance;
  return instance;
}

void VNHttp::initBaseOption(BaseOption option) { PexaHttp::share().setBaseOption(std::move(option)); }

QCoro::Task<PHttpResponse> VNHttp::fire(std::shared_ptr<BaseRequest> request) {
  auto call = PexaHttp::share().fire(std::move(request));
  co_return co_await std::move(call);
}
