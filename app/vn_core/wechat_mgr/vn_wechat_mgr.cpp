#include "vn_wechat_mgr.h"

#include <exception>
#include <memory>

#include "p_http_error.h"
#include "shared_preferences_utils.h"
#include "time_source.h"
#include "vn_http.h"
#include "vn_logger.h"
#include "wechat_has_bind_by_apptype_request.h"

using namespace Qt::Literals::StringLiterals;

VNWechatMgr& VNWechatMgr::share() {
  static VNWechatMgr instance;
  return instance;
}

QCoro::Task<bool> VNWechatMgr::getWxHasBindByApptype() {
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(std::make_shared<WechatHasBindByApptypeRequest>());
    if (response.statusCode != 200) co_return false;
    // The answer is the text "true" or "false"; a JSON body may carry it as a flag.
    const QCborValue data = response.data;
    _bound = data.isBool() ? data.toBool() : data.toString().trimmed() == u"true"_s;
    co_return true;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[vn_wechat_mgr] [getWxHasBindByApptype] request failed: "_s + QString::fromUtf8(error.what()));
    co_return false;
  }
}

QCoro::Task<bool> VNWechatMgr::shouldShowNotifySubscription() {
  const QVariant stored = co_await SharedPreferencesUtils::getData(QString::fromUtf16(kNextTimeKey));
  bool isNumber = false;
  const qint64 nextTime = stored.toLongLong(&isNumber);
  if (!stored.isValid() || stored.isNull() || !isNumber) co_return true;
  co_return nextTime < vn::toolkit::nowMs();
}

QCoro::Task<> VNWechatMgr::notifyMeLater() {
  co_await SharedPreferencesUtils::setData(QString::fromUtf16(kNextTimeKey), vn::toolkit::nowMs() + kLaterMs);
}
