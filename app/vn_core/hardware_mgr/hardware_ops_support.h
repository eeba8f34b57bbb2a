#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <memory>

#include <qcoro/qcorotask.h>

#include "p_http_response.h"

class BaseRequest;
class WakeupDeviceItem;

// What the device operations share: sending, the required body and the announcement of a changed
// record to its manager.
namespace vn::hardware_ops {

QCoro::Task<PHttpResponse> send(std::shared_ptr<BaseRequest> request);
// The answer's map; throws "<operation> empty body" when there is no data or it is no map.
QCborMap requireBody(const QString& operationName, const PHttpResponse& response);
// Throws "<operation> http=<status>" unless the status is exactly 200.
void requireStatus200(const QString& operationName, const PHttpResponse& response);
// Tells the record's manager, while it lives, that the record changed.
void notifyChanged(const std::shared_ptr<WakeupDeviceItem>& item);

}  // namespace vn::hardware_ops
