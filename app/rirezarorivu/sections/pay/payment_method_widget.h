#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "webview_pay_handler.h"

class QVBoxLayout;
class WeChatAppCallListener;

// The payment methods of the sheet: index 0 Alipay, 1 WeChat Pay. A tapped row is selected and
// starts its method's payment; the outcome goes to `onSelected` (index, status code). The rows show
// only where the payment apps exist, which this desktop build never has (the sheet is then an empty
// box).
class PaymentMethodWidget final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kAlipay = 0;
  static constexpr int kWechat = 1;

  PaymentMethodWidget(PaymentRequestParams order, std::function<void(int index, QString code)> onSelected,
                      int selected, int maxHeight, QWidget* parent = nullptr);
  ~PaymentMethodWidget() override;

  int selectedPayType() const { return _selectedPayType; }
  bool paymentAppsAvailable() const { return _available; }
  // The row of a method; none while the apps are unavailable.
  QWidget* row(int index) const;
  // A tap on a row, as the pointer gives it.
  void selectPayType(int index);

  // Whether this build has the payment apps: false on the desktop.
  static bool platformHasPaymentApps();
#ifdef VN_PAYMENT_TEST_SWITCH
  // Test builds only: pretends the payment apps exist (none: the platform's answer).
  static void setPaymentAppsAvailableForTests(std::optional<bool> available);
#endif

  QCoro::Task<> wechatRequest();
  QCoro::Task<> alipayRequest();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void report(int index, const QString& code);

  PaymentRequestParams _order;
  std::function<void(int, QString)> _onSelected;
  int _selectedPayType = -1;
  bool _available = false;
  QWidget* _rows[2] = {nullptr, nullptr};
  std::unique_ptr<WeChatAppCallListener> _wechatListener;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(PaymentMethodWidget)
};
