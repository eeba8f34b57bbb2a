#pragma once

#include <exception>

#include "plugin_upload_log.h"

// Sends a record line as an UploadLogRequest through the back-end client. A non-2xx answer comes
// back as an unsuccessful response with the answer's description; a failure without an answer
// (transport, set-up) is raised.
class UploadLogHttpSender final : public IUploadLogSender {
 public:
  QCoro::Task<UploadLogResponse> send(QString line) override;
};

namespace vn::upload_log {

// The text of a caught error.
QString errorText(const std::exception_ptr& error);

}  // namespace vn::upload_log

namespace vn::upload_log {

// Sends `record` through `sender` and logs what went wrong under "[<tag>] [fireHttpRequest] ":
// an unsuccessful answer with its description, a failure with its text. Uses nothing but its
// arguments, so the reporter that started it may be gone when the answer comes.
QCoro::Task<> fireRecord(std::shared_ptr<IUploadLogSender> sender, QString record, QString tag);

}  // namespace vn::upload_log
