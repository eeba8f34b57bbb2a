#pragma once

#include <QtCore/QString>

// The outcomes a payment ends with, as the pay handler and the page hear them.
class PaymentStatus final {
 public:
  PaymentStatus() = delete;

  static constexpr char16_t kSuccess[] = u"pay_success";
  static constexpr char16_t kFailed[] = u"pay_failed";
  static constexpr char16_t kCanceled[] = u"pay_canceled";
  static constexpr char16_t kDoubleRequest[] = u"pay_double_request";
  static constexpr char16_t kParamsError[] = u"pay_params_error";
  static constexpr char16_t kAlipayNotInstalled[] = u"pay_alipay_not_installed";
  static constexpr char16_t kWechatNotInstalled[] = u"pay_wechat_not_installed";
  static constexpr char16_t kInvokeAlipayFail[] = u"pay_invoke_alipay_fail";
  static constexpr char16_t kInvokeWechatFail[] = u"pay_invoke_wechat_fail";
  static constexpr char16_t kInvokeHuaweiFail[] = u"pay_invoke_huawei_fail";
  static constexpr char16_t kActivityNotStartExit[] = u"pay_activity_not_start_exit";

  // The user's text for a code; an unknown code gets the generic unknown-error text.
  static QString getErrorText(const QString& code);
};
