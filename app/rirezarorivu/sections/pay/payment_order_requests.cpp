#include "payment_order_requests.h"

#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

QString paymentGatewayKey() { return vn::platform::installSetting(u"payment"_s, u"gateway_key"_s); }

HttpBody WeChatPaymentRequest::requestBody() const {
  PexaFormData form;
  _params.addFields(form);
  form.addField(u"gateway_key"_s, paymentGatewayKey());
  return HttpBody(std::move(form));
}

HttpBody AlipayPaymentRequest::requestBody() const {
  PexaFormData form;
  _params.addFields(form);
  form.addField(u"gateway_key"_s, paymentGatewayKey());
  return HttpBody(std::move(form));
}
