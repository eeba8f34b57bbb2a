#include "webview_pay_handler.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "app_localizations.h"
#include "global.h"
#include "kit/kit_future.h"
#include "l10n.h"
#include "vn_logger.h"
#include "safe_cast.h"
#include "toast/pexa_toast.h"
#include "web/web_view_controller.h"
#include "web_view_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CancellingPaymentMethodDialog final : public IPaymentMethodDialog {
 public:
  void show(QWidget*, std::function<void(QString code)> onResult, PaymentRequestParams) override {
    // Only before start-up installs the payment sheet.
    VnLogger::warning(u"[webview_pay_handler] [show] no payment sheet installed"_s);
    // Answering at once lets the waiting handlePayRequest finish; without a result it would stay
    // suspended.
    if (onResult) onResult(u"pay_canceled"_s);
  }
};

// Never holds null: it starts with the cancelling sheet, and setPaymentMethodDialog puts a new one
// in when given null. Callers can therefore use it unchecked.
std::shared_ptr<IPaymentMethodDialog>& sheet() {
  static std::shared_ptr<IPaymentMethodDialog> current = std::make_shared<CancellingPaymentMethodDialog>();
  return current;
}

}  // namespace

PaymentRequestParams PaymentRequestParams::fromJson(const QJsonObject& data) {
  PaymentRequestParams params;
  params.product = SafeCast::toStringValue(data.value(u"product"_s).toVariant());
  params.paysum = SafeCast::toInt(data.value(u"paysum"_s).toVariant());
  params.orderid = QString::number(SafeCast::toInt(data.value(u"orderid"_s).toVariant()));
  params.notifyApi = SafeCast::toStringValue(data.value(u"notifyApi"_s).toVariant());
  const QJsonValue source = data.value(u"source"_s);
  // A missing or null source leaves the field at its initial value instead of converting it.
  if (!source.isUndefined() && !source.isNull()) params.source = SafeCast::toStringValue(source.toVariant());
  return params;
}

// The sum is written as decimal text, so a paysum of 100 becomes "100" and the map holds strings
// throughout.
QVariantMap PaymentRequestParams::toMap() const {
  return {{u"product"_s, product},
          {u"orderid"_s, orderid},
          {u"paysum"_s, QString::number(paysum)},
          {u"notifyApi"_s, notifyApi},
          {u"source"_s, source}};
}

// The default wording for sheets that do not override it.
QString IPaymentMethodDialog::resultText(const QString& code) const { return WebViewPayHandler::resultText(code); }

namespace WebViewPayHandler {

void setPaymentMethodDialog(std::shared_ptr<IPaymentMethodDialog> dialog) {
  sheet() = dialog ? std::move(dialog) : std::make_shared<CancellingPaymentMethodDialog>();
}

QString resultText(const QString& code) {
  const AppLocalizations& texts = l10n();
  if (code == u"pay_success"_s) return texts.paySuccess();
  if (code == u"pay_canceled"_s) return texts.payCancel();
  // Every code other than the two above reads as a failed payment.
  return texts.payFailed();
}

QCoro::Task<> handlePayRequest(std::shared_ptr<WebViewController> controller, QJsonObject message, QWidget* context) {
  const QJsonValue data = message.value(u"data"_s);
  // Without an object in "data" the request ends here: no sheet, no toast and no event to the
  // page.
  if (!data.isObject()) co_return;
  const PaymentRequestParams order = PaymentRequestParams::fromJson(data.toObject());
  QPointer<QWidget> where(context != nullptr ? context : Global::appContextOrNull());
  vn::kit::SharedFuture<QString> result;
  // This copy keeps the sheet alive across the wait, even if another is installed meanwhile, and
  // the toast below gets its wording from the sheet that was shown.
  const std::shared_ptr<IPaymentMethodDialog> shown = sheet();
  // The callback may run inside show() itself, as with the cancelling sheet, so the result can be
  // complete before the wait begins.
  shown->show(where.data(), [result](QString code) mutable { result.complete(std::move(code)); }, order);
  const QString code = co_await result.wait();
  // The widget may be destroyed while the sheet is open; then only the toast is skipped and the
  // page still gets its event.
  if (where) PexaToast::showToast(where.data(), shown->resultText(code));
  // The page hears two outcomes only: a code such as "pay_failed" shows the failure text in the
  // toast but is sent as paycanceled.
  WebViewUtils::sendJsEvent(controller, code == u"pay_success"_s ? u"paycomplete"_s : u"paycanceled"_s, u"{}"_s);
}

}  // namespace WebViewPayHandler
