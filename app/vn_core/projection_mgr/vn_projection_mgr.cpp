#include "vn_projection_mgr.h"

#include "mirror_cast_code_requests.h"
#include "vn_http.h"

namespace {

std::optional<MirrorCastCode> recordOf(const PHttpResponse& response) {
  if (response.statusCode.value_or(0) != 200) return std::nullopt;
  const std::optional<QCborMap> json = response.jsonData();
  if (!json) return std::nullopt;
  return MirrorCastCode::fromJson(json->toJsonObject());
}

}  // namespace

VNProjectionMgr& VNProjectionMgr::share() {
  static VNProjectionMgr manager;
  return manager;
}

QCoro::Task<std::optional<MirrorCastCode>> VNProjectionMgr::getProjectionCode(QString localFastcode, QString remoteId) {
  try {
    auto call = VNHttp::share().fire(std::make_shared<MirrorCastCodeRequest>(remoteId, localFastcode));
    const PHttpResponse response = co_await std::move(call);
    co_return recordOf(response);
  } catch (const std::exception&) {
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<MirrorCastCode>> VNProjectionMgr::triggerProjectionCode(QString account, QString castCode,
                                                                                  QString fastcode,
                                                                                  std::optional<QString> fastcodepwd,
                                                                                  QString remoteName) {
  std::optional<PHttpResponse> response;
  try {
    auto call = VNHttp::share().fire(
        std::make_shared<TriggerMirrorCastCodeRequest>(castCode, fastcode, fastcodepwd, remoteName, account));
    response = co_await std::move(call);
  } catch (const std::exception&) {
    co_return std::nullopt;
  }
  if (response->statusCode.value_or(0) == 204) throw MirrorCastCodeExpiredException();
  try {
    co_return recordOf(*response);
  } catch (const std::exception&) {
  }
  co_return std::nullopt;
}
