/*
 * Carries a device operation from request to checked answer: the shared HTTP client sends, the two
 * checks turn a bad answer into a business error, and a changed record is announced to its data
 * source.
 */
#include "hardware_ops_support.h"

#include <utility>

#include "hardware_checks.h"
#include "vn_http.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::hardware_ops {

QCoro::Task<PHttpResponse> send(std::shared_ptr<BaseRequest> request) {
  QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
  PHttpResponse response = co_await std::move(sending);
  co_return response;
}

QCborMap requireBody(const QString& operationName, const PHttpResponse& response) {
  if (response.data.isMap()) return response.data.toMap();
  std::optional<QCborMap> decoded;
  // Only non-empty text is decoded; any other type falls through to the error below.
  if (response.data.isString() && !response.data.toString().isEmpty()) {
    try {
      decoded = response.jsonData();
    } catch (const JsonFormatError&) {
      // Malformed JSON ends in the same error as an absent body, so callers handle one kind of
      // failure.
      decoded = std::nullopt;
    }
  }
  if (!decoded) throw _detailBusinessErrorFromResponse(operationName + u" empty body"_s, response);
  return *decoded;
}

void requireStatus200(const QString& operationName, const PHttpResponse& response) {
  if (response.statusCode != 200) {
    // A response without a status code is reported as http=-1.
    throw _detailBusinessErrorFromResponse(
        operationName + u" http="_s + QString::number(response.statusCode.value_or(-1)), response);
  }
}

void notifyChanged(const std::shared_ptr<WakeupDeviceItem>& item) {
  if (!item) return;
  // The lock keeps the source alive during the call; once it is gone, the change is dropped
  // silently.
  if (const auto source = item->dataSource.lock()) source->_notifyListenersHardwareDetailChanged(item);
}

}  // namespace vn::hardware_ops
