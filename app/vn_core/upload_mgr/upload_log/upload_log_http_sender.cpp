#include "upload_log_http_sender.h"

#include "p_http_error.h"
#include "upload_log_request.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::upload_log {

QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PHttpError& caught) {
    return caught.toString();
  } catch (const std::exception& caught) {
    return QString::fromUtf8(caught.what());
  } catch (...) {
    return u"unknown error"_s;
  }
}

}  // namespace vn::upload_log

QCoro::Task<UploadLogResponse> UploadLogHttpSender::send(QString line) {
  UploadLogResponse result;
  std::optional<PHttpError> rejected;
  try {
    QCoro::Task<PHttpResponse> firing =
        VNHttp::share().fire(std::make_shared<UploadLogRequest>(std::move(line)));
    const PHttpResponse response = co_await firing;
    result.success = response.isSuccessful();
    if (!result.success) result.description = response.description();
  } catch (const PHttpError& error) {
    // An answer that is not 2xx: the back end's word, not a failure of ours.
    if (error.response() == nullptr || !error.response()->statusCode) throw;
    rejected = error;
  }
  if (rejected) {
    result.success = false;
    result.description = rejected->response()->description();
  }
  co_return result;
}

namespace vn::upload_log {

QCoro::Task<> fireRecord(std::shared_ptr<IUploadLogSender> sender, QString record, QString tag) {
  std::exception_ptr failure;
  UploadLogResponse response;
  try {
    QCoro::Task<UploadLogResponse> sending = sender->send(std::move(record));
    response = co_await sending;
  } catch (...) {
    failure = std::current_exception();
  }
  const QString prefix = u'[' + tag + u"] [fireHttpRequest] "_s;
  if (failure) {
    VnLogger::error(prefix + u"exception occurred during HTTP request: "_s + errorText(failure));
  } else if (!response.success) {
    VnLogger::error(prefix + u"HTTP request failed, response description: "_s + response.description);
  }
}

}  // namespace vn::upload_log
