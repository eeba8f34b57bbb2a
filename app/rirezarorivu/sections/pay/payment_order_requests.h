#pragma once

#include "payment_params.h"
#include "vn_base_request.h"

// The pay orders of the payment service: a multipart form of the order's fields and the
// installation's gateway key ([payment] gateway_key), which the request logs never show.
class WeChatPaymentRequest final : public VNBaseRequest {
 public:
  explicit WeChatPaymentRequest(WechatPayParams params) : _params(std::move(params)) {}
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::paymentApi; }
  QString getPath() const override { return QStringLiteral("/weixin/pay-order"); }
  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override { return QStringLiteral("multipart/form-data"); }
  const WechatPayParams& params() const { return _params; }

 private:
  WechatPayParams _params;
};

class AlipayPaymentRequest final : public VNBaseRequest {
 public:
  explicit AlipayPaymentRequest(AlipayParams params) : _params(std::move(params)) {}
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::paymentApi; }
  QString getPath() const override { return QStringLiteral("/alipay/pay-order"); }
  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override { return QStringLiteral("multipart/form-data"); }
  const AlipayParams& params() const { return _params; }

 private:
  AlipayParams _params;
};

// The key the payment service expects on every pay order.
QString paymentGatewayKey();
