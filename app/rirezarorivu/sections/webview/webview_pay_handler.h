#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;
class WebViewController;

// The order a page's "pay" asks for.
struct PaymentRequestParams {
  QString product;
  qint64 paysum = 0;
  QString orderid;
  QString notifyApi;
  QString source = QStringLiteral("mine_buy");

  // "orderid" and "paysum" as integers (a real truncated, a numeric text parsed, anything else 0),
  // "orderid" kept as its decimal text; "source" "mine_buy" when missing or null.
  static PaymentRequestParams fromJson(const QJsonObject& data);
  // The texts of the order under their JSON keys, for the log.
  QVariantMap toMap() const;
};

// The account centre's payment-method sheet: lets the user choose how to pay and reports a result
// code ("pay_success", "pay_canceled", "pay_failed", ...).
class IPaymentMethodDialog {
 public:
  virtual ~IPaymentMethodDialog() = default;
  virtual void show(QWidget* context, std::function<void(QString code)> onResult, PaymentRequestParams order) = 0;
  // The toast text of a result code; the default is WebViewPayHandler::resultText.
  virtual QString resultText(const QString& code) const;
};

// "pay": the sheet, a toast of its result, then "paycomplete" or "paycanceled" with "{}".
namespace WebViewPayHandler {
// The sheet in use; nullptr brings back the default, which cancels (the sheet is not built yet).
void setPaymentMethodDialog(std::shared_ptr<IPaymentMethodDialog> dialog);
QCoro::Task<> handlePayRequest(std::shared_ptr<WebViewController> controller, QJsonObject message, QWidget* context);
// The toast text of a result code.
QString resultText(const QString& code);
}  // namespace WebViewPayHandler
