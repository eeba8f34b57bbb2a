#include "interceptor_services.h"

InterceptorServices& InterceptorServices::hooks() {
  static InterceptorServices services;
  return services;
}

void InterceptorServices::reset() { hooks() = InterceptorServices(); }

void InterceptorServices::publishEvent(const InterceptorEvent& event) {
  if (hooks().publish) {
    hooks().publish(event);
    return;
  }
  std::visit([](const auto& typed) { VNEventBus::publish(typed); }, event);
}

QString InterceptorServices::getClientId() {
  return hooks().clientId ? hooks().clientId() : QString();
}

bool InterceptorServices::consumeAccountChanged() {
  return hooks().takeAccountChanged ? hooks().takeAccountChanged() : false;
}

void InterceptorServices::markLoginFailure() {
  if (hooks().setLoginStateFailure) {
    hooks().setLoginStateFailure();
  }
}

std::optional<QLocale> InterceptorServices::locale() {
  return hooks().currentLocale ? hooks().currentLocale() : std::nullopt;
}

bool InterceptorServices::verifyCertificates() {
  return hooks().certificateVerify ? hooks().certificateVerify() : true;
}

bool InterceptorServices::usbIpHelperMode() {
  return hooks().isUsbIpHelperMode ? hooks().isUsbIpHelperMode() : false;
}

QString InterceptorServices::usbIpLoginToken() {
  return hooks().usbIpToken ? hooks().usbIpToken() : QString();
}
