#include "vn_client_mgr.h"

#include "client_features_request.h"
#include "vn_http.h"

VNClientMgr& VNClientMgr::share() {
  static VNClientMgr instance;
  return instance;
}

QCoro::Task<ClientFeatures> VNClientMgr::getClientFeatures() {
  ClientFeatures features = ClientFeatures::fromJson(QJsonObject());
  try {
    auto call = VNHttp::share().fire(std::make_shared<ClientFeaturesRequest>());
    const PHttpResponse response = co_await std::move(call);
    if (response.isSuccessful() && response.data.isMap()) {
      features = ClientFeatures::fromJson(response.data.toMap().toJsonObject());
    }
  } catch (...) {
    // The caller gets the empty record: the switches are optional.
    features = ClientFeatures::fromJson(QJsonObject());
  }
  co_return features;
}
