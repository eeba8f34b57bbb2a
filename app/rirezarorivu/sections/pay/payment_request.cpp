#include "payment_request.h"

#include <exception>
#include <memory>

#include "payment_order_requests.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<std::optional<QCborMap>> send(std::shared_ptr<BaseRequest> request, QString name) {
  try {
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    const PHttpResponse response = co_await std::move(sending);
    if (response.isSuccessful() && response.data.isMap()) {
      std::optional<QCborMap> body = response.data.toMap();
      co_return body;
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[payment_request] ["_s + name + u"] "_s + QString::fromUtf8(error.what()));
  } catch (...) {
    VnLogger::error(u"[payment_request] ["_s + name + u"] failed"_s);
  }
  co_return std::nullopt;
}

}  // namespace

WechatPayParams PaymentRequest::buildWechatParams(const QString& orderId) { return WechatPayParams{orderId}; }

AlipayParams PaymentRequest::buildAlipayParams(const QString& orderId, const QString& product, const QString& notifyApi) {
  AlipayParams params;
  params.orderId = orderId;
  params.productType = product;
  params.returnUrl = notifyApi;
  return params;
}

QCoro::Task<std::optional<QCborMap>> PaymentRequest::weChatPayRequest(QString orderId) {
  auto request = std::make_shared<WeChatPaymentRequest>(buildWechatParams(orderId));
  return send(std::move(request), u"weChatPayRequest"_s);
}

QCoro::Task<std::optional<QCborMap>> PaymentRequest::alipayRequest(QString orderId, QString product, QString notifyApi) {
  auto request = std::make_shared<AlipayPaymentRequest>(buildAlipayParams(orderId, product, notifyApi));
  return send(std::move(request), u"alipayRequest"_s);
}
