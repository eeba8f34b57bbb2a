#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

#include "payment_params.h"

// Asks the payment service for a pay order. The answer body when the status is 2xx and the body
// is a map; none otherwise, and for every failure of the call.
class PaymentRequest final {
 public:
  PaymentRequest() = delete;

  static WechatPayParams buildWechatParams(const QString& orderId);
  static AlipayParams buildAlipayParams(const QString& orderId, const QString& product, const QString& notifyApi);
  static QCoro::Task<std::optional<QCborMap>> weChatPayRequest(QString orderId);
  static QCoro::Task<std::optional<QCborMap>> alipayRequest(QString orderId, QString product, QString notifyApi);
};
