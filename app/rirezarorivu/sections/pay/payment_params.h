#pragma once

#include <QtCore/QString>

#include "pexa_form_data.h"

// The WeChat pay order's fields: "order_id", "trade_type".
struct WechatPayParams {
  QString orderId;
  QString tradeType = QStringLiteral("APP");

  void addFields(PexaFormData& form) const;
  QString toString() const;
};

// The Alipay pay order's fields, in this order: "order_id", "product_type", "pay_source",
// "return_url", "trade_type".
struct AlipayParams {
  QString orderId;
  QString productType;
  QString paySource;
  QString returnUrl;
  QString tradeType = QStringLiteral("APP");

  void addFields(PexaFormData& form) const;
  QString toString() const;
};
