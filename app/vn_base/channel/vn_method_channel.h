#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <optional>

// The app's side of the "vnMethodChannel" channel: social sign-in, order payment, notification
// permission, external system information and file URIs. No operation fails: each logs a failed
// call as an error under its own name and gives its fallback.
class VNMethodChannel final {
 public:
  static constexpr const char16_t* kChannel = u"vnMethodChannel";

  VNMethodChannel() = delete;

  // `method` with {"message": the message, or the empty text}; none on failure.
  static QCoro::Task<QVariant> invoke(QString method, std::optional<QString> message = std::nullopt);
  // Whether WeChat can be used; false for no answer.
  static QCoro::Task<bool> wechatInstall();
  static QCoro::Task<> wechatLogin();
  // Starts the payment of `order` ("partnerId", "prepayId", "nonceStr", "timeStamp", "sign");
  // the answer, or on failure the error's text.
  static QCoro::Task<QVariant> wechatPay(QVariantMap order);
  // The payment's JSON result text; the empty text for no answer.
  static QCoro::Task<QString> alipay(QString orderInfo);
  // A content URI for a local file; the empty text for no answer.
  static QCoro::Task<QString> getUriFromPath(QString path);
};
