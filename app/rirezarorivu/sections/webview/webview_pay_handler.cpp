#include "webview_pay_handler.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "global.h"
#include "kit/kit_future.h"
#include "l10n.h"
#include "pending.h"
#include "toast/pexa_toast.h"
#include "web/web_view_controller.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CancellingPaymentMethodDialog final : public IPaymentMethodDialog {
 public:
  void show(QWidget*, std::function<void(QString code)> onResult, PaymentRequestParams) override {
    vn::Pending::reached(u"WebViewPayHandler.paymentMethodDialog"_s);
    if (onResult) onResult(u"pay_cancel"_s);
  }
};

std::shared_ptr<IPaymentMethodDialog>& sheet() {
  static std::shared_ptr<IPaymentMethodDialog> current = std::make_shared<CancellingPaymentMethodDialog>();
  return current;
}

}  // namespace

PaymentRequestParams PaymentRequestParams::fromJson(const QJsonObject& data) {
  PaymentRequestParams params;
  params.product = data.value(u"product"_s).toString();
  params.paysum = data.value(u"paysum"_s).toInteger();
  const QJsonValue order = data.value(u"orderid"_s);
  params.orderid = order.isString() ? order.toString() : (order.isDouble() ? QString::number(order.toInteger()) : QString());
  params.notifyApi = data.value(u"notifyApi"_s).toString();
  const QString source = data.value(u"source"_s).toString();
  if (!source.isEmpty()) params.source = source;
  return params;
}

namespace WebViewPayHandler {

void setPaymentMethodDialog(std::shared_ptr<IPaymentMethodDialog> dialog) {
  sheet() = dialog ? std::move(dialog) : std::make_shared<CancellingPaymentMethodDialog>();
}

QString resultText(const QString& code) {
  const AppLocalizations& texts = l10n();
  if (code == u"pay_success"_s) return texts.paySuccess();
  if (code == u"pay_cancel"_s) return texts.payCancel();
  return texts.payFailed();
}

QCoro::Task<> handlePayRequest(std::shared_ptr<WebViewController> controller, QJsonObject message, QWidget* context) {
  const QJsonValue data = message.value(u"data"_s);
  if (!data.isObject()) co_return;
  const PaymentRequestParams order = PaymentRequestParams::fromJson(data.toObject());
  QPointer<QWidget> where(context != nullptr ? context : Global::appContextOrNull());
  vn::kit::SharedFuture<QString> result;
  const std::shared_ptr<IPaymentMethodDialog> shown = sheet();
  shown->show(where.data(), [result](QString code) mutable { result.complete(std::move(code)); }, order);
  const QString code = co_await result.wait();
  if (where) PexaToast::showToast(where.data(), resultText(code));
  WebViewUtils::sendJsEvent(controller, code == u"pay_success"_s ? u"paycomplete"_s : u"paycanceled"_s, u"{}"_s);
}

}  // namespace WebViewPayHandler
