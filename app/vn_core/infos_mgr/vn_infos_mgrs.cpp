#include <exception>
#include <memory>

#include "infos_requests.h"
#include "p_http_response.h"
#include "vn_coupon_mgr.h"
#include "vn_http.h"
#include "vn_notification_mgr.h"
#include "vn_order_mgr.h"

namespace {

// One exchange of a count manager: the record of a 200 map answer, none otherwise. Every error is
// swallowed: the page keeps its previous count and shows nothing.
template <class Request, class Record>
QCoro::Task<std::optional<Record>> fetchRecord() {
  try {
    const std::shared_ptr<BaseRequest> request = std::make_shared<Request>();
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    if (response.statusCode == 200 && response.data.isMap()) {
      std::optional<Record> record = Record::fromJson(response.data);
      co_return record;
    }
  } catch (const std::exception&) {
  }
  co_return std::nullopt;
}

VNNotificationMgr*& installedNotificationMgr() {
  static VNNotificationMgr* manager = nullptr;
  return manager;
}

}  // namespace

VNOrderMgr& VNOrderMgr::share() {
  static VNOrderMgr instance;
  return instance;
}

QCoro::Task<> VNOrderMgr::getOrderQuantity() {
  auto fetching = fetchRecord<OrderQuantityRequest, VNOrderQuantity>();
  const std::optional<VNOrderQuantity> record = co_await std::move(fetching);
  if (record) _orderQuantity = *record;
}

VNCouponMgr& VNCouponMgr::share() {
  static VNCouponMgr instance;
  return instance;
}

QCoro::Task<> VNCouponMgr::getCoupons() {
  auto fetching = fetchRecord<CuponRequest, VNCouponQuantity>();
  const std::optional<VNCouponQuantity> record = co_await std::move(fetching);
  if (record) _couponQuantity = *record;
}

VNNotificationMgr& VNNotificationMgr::share() {
  static VNNotificationMgr engine;
  VNNotificationMgr* manager = installedNotificationMgr();
  return manager != nullptr ? *manager : engine;
}

void VNNotificationMgr::install(VNNotificationMgr* manager) { installedNotificationMgr() = manager; }

QCoro::Task<> VNNotificationMgr::getNotificationTotal() {
  auto fetching = fetchRecord<NotificationTotalRequest, VNNotificationTotal>();
  const std::optional<VNNotificationTotal> record = co_await std::move(fetching);
  if (record) _notificationTotal = *record;
}
