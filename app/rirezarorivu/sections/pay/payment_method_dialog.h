#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "webview_pay_handler.h"

class QWidget;

// The bottom sheet "select payment type" over the methods. Each showing starts with nothing
// selected; a method's outcome closes it with that status code; a tap outside closes it with none.
class PaymentMethodDialog final {
 public:
  PaymentMethodDialog() = delete;

  static QCoro::Task<std::optional<QString>> show(QWidget* context, std::function<void(int index, QString code)> onResult,
                                                  PaymentRequestParams order);
  // The sheet behind the web pages' "pay".
  static void install();
};
