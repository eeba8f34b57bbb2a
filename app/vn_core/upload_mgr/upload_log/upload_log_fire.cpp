#include "upload_log_fire.h"

#include <exception>
#include <memory>

#include "upload_log_http_sender.h"
#include "upload_log_request.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

UploadLogFire& UploadLogFire::instance() {
  static UploadLogFire fire;
  return fire;
}

QCoro::Task<> UploadLogFire::fireHttpRequest(QString record) {
  std::exception_ptr failure;
  try {
    QCoro::Task<PHttpResponse> firing =
        VNHttp::share().fire(std::make_shared<UploadLogRequest>(std::move(record)));
    co_await firing;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    VnLogger::error(u"[file_upload_log] [fireHttpRequest] upload log catch:"_s +
                    vn::upload_log::errorText(failure));
  }
}
