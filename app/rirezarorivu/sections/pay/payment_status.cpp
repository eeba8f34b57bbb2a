#include "payment_status.h"

#include "app_localizations.h"
#include "l10n.h"

QString PaymentStatus::getErrorText(const QString& code) {
  const AppLocalizations& texts = l10n();
  if (code == kSuccess) return texts.paySuccess();
  if (code == kFailed) return texts.payFailed();
  if (code == kCanceled) return texts.payCancel();
  if (code == kDoubleRequest) return texts.dontPayRepeat();
  if (code == kParamsError) return texts.parameterError();
  if (code == kAlipayNotInstalled) return texts.installAlipayFirst();
  if (code == kWechatNotInstalled) return texts.installWeChatFirst();
  if (code == kInvokeAlipayFail || code == kActivityNotStartExit) return texts.invokeAlipayFailed();
  if (code == kInvokeWechatFail || code == kInvokeHuaweiFail) return texts.invokeWeChatFailed();
  return texts.host_connect_plugin_unknown_error();
}
