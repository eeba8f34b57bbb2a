#include "vn_http.h"

#include <qcoro/qcorofuture.h>

#include "pexa_http.h"

VNHttp& VNHttp::share() {
  static VNHttp instance;
  return instance;
}

void VNHttp::initBaseOption(BaseOption option) {
  PexaHttp::share().setBaseOption(std::move(option));
  releaseRequests();
}

void VNHttp::holdRequestsUntilBaseOption() {
  if (_optionPromise) return;
  _optionPromise.emplace();
  _optionPromise->start();
  _optionReady = _optionPromise->future();
}

void VNHttp::releaseRequests() {
  if (!_optionPromise) return;
  _optionPromise->finish();
  _optionPromise.reset();
}

QCoro::Task<PHttpResponse> VNHttp::fire(std::shared_ptr<BaseRequest> request) {
  if (_optionReady.isValid() && !_optionReady.isFinished()) {
    QFuture<void> ready = _optionReady;
    co_await ready;
  }
  auto call = PexaHttp::share().fire(std::move(request));
  co_return co_await std::move(call);
}
