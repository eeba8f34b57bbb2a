#include "vn_upload_api_mgr.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "console_upload_request.h"
#include "p_http_error.h"
#include "vn_http.h"

VNUploadApiMgr& VNUploadApiMgr::share() {
  static VNUploadApiMgr instance;
  return instance;
}

QCoro::Task<std::optional<ConsoleUploadData>> VNUploadApiMgr::postConsoleUpload(
    ConsoleUploadParams params, QCborMap extra, QCborMap headers) {
  auto request = std::make_shared<ConsoleUploadRequest>(std::move(params), std::move(extra),
                                                        std::move(headers));
  try {
    auto fire = VNHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(fire);
    if (response.statusCode == 200 && response.data.isMap()) {
      ConsoleUploadData data;
      data.updateFromJson(response.data.toMap());
      co_return data;
    }
    co_return std::nullopt;
  } catch (const PHttpError& error) {
    ConsoleUploadData data;
    data.setError({error.code, error.message});
    co_return data;
  } catch (const std::exception& error) {
    // A console diagnostic only; the caller just sees no result.
    std::fprintf(stderr, "VNUploadApiMgr.share.postConsoleUpload error: %s, trace: -\n",
                 error.what());
  } catch (...) {
    std::fprintf(stderr, "VNUploadApiMgr.share.postConsoleUpload error: unknown, trace: -\n");
  }
  co_return std::nullopt;
}
