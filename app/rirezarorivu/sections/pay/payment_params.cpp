#include "payment_params.h"

using namespace Qt::Literals::StringLiterals;

void WechatPayParams::addFields(PexaFormData& form) const {
  form.addField(u"order_id"_s, orderId);
  form.addField(u"trade_type"_s, tradeType);
}

QString WechatPayParams::toString() const {
  return u"WechatPayParams(orderId: "_s + orderId + u", tradeType: "_s + tradeType + u")"_s;
}

void AlipayParams::addFields(PexaFormData& form) const {
  form.addField(u"order_id"_s, orderId);
  form.addField(u"product_type"_s, productType);
  form.addField(u"pay_source"_s, paySource);
  form.addField(u"return_url"_s, returnUrl);
  form.addField(u"trade_type"_s, tradeType);
}

QString AlipayParams::toString() const {
  return u"AlipayParams(orderId: "_s + orderId + u", productType: "_s + productType + u", paySource: "_s + paySource +
         u", returnUrl: "_s + returnUrl + u", tradeType: "_s + tradeType + u")"_s;
}
