#include "vn_method_channel.h"

#include <exception>

#include "method_channel.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString failureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const vn::toolkit::PlatformException& error) {
    return error.code() + u": "_s + error.message();
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return u"unknown error"_s;
  }
}

struct CallOutcome {
  QVariant answer;
  std::optional<QString> failure;
};

// One call; a failure is logged under the facade operation `operation` and named in the outcome.
QCoro::Task<CallOutcome> call(QString operation, QString method, QVariant arguments) {
  CallOutcome outcome;
  try {
    auto invocation = vn::toolkit::MethodChannel(QString::fromUtf16(VNMethodChannel::kChannel))
                          .invokeMethod(method, std::move(arguments));
    outcome.answer = co_await std::move(invocation);
  } catch (...) {
    outcome.failure = failureText(std::current_exception());
    VnLogger::error(u"[vn_method_channel] ["_s + operation + u"] "_s + method + u" failed: "_s + *outcome.failure);
  }
  co_return outcome;
}

QString textOrEmpty(const QVariant& answer) {
  return answer.typeId() == QMetaType::QString ? answer.toString() : QString();
}

}  // namespace

QCoro::Task<QVariant> VNMethodChannel::invoke(QString method, std::optional<QString> message) {
  auto running = call(u"invoke"_s, method, QVariantMap{{u"message"_s, message.value_or(QString())}});
  const CallOutcome outcome = co_await std::move(running);
  co_return outcome.failure ? QVariant() : outcome.answer;
}

QCoro::Task<bool> VNMethodChannel::wechatInstall() {
  auto running = call(u"wechatInstall"_s, u"wechatInstall"_s, {});
  const CallOutcome outcome = co_await std::move(running);
  co_return outcome.answer.typeId() == QMetaType::Bool && outcome.answer.toBool();
}

QCoro::Task<> VNMethodChannel::wechatLogin() {
  auto running = call(u"wechatLogin"_s, u"wechatLogin"_s, {});
  co_await std::move(running);
}

QCoro::Task<QVariant> VNMethodChannel::wechatPay(QVariantMap order) {
  QVariantMap arguments;
  for (const QString& key : {u"partnerId"_s, u"prepayId"_s, u"nonceStr"_s, u"timeStamp"_s, u"sign"_s}) {
    if (order.contains(key)) arguments.insert(key, order.value(key));
  }
  auto running = call(u"wechatPay"_s, u"wechatPay"_s, arguments);
  const CallOutcome outcome = co_await std::move(running);
  co_return outcome.failure ? QVariant(*outcome.failure) : outcome.answer;
}

QCoro::Task<QString> VNMethodChannel::alipay(QString orderInfo) {
  auto running = call(u"alipay"_s, u"alipay"_s, QVariantMap{{u"orderInfo"_s, orderInfo}});
  const CallOutcome outcome = co_await std::move(running);
  co_return textOrEmpty(outcome.answer);
}

QCoro::Task<QString> VNMethodChannel::getUriFromPath(QString path) {
  auto running = call(u"getUriFromPath"_s, u"getUriFromPath"_s, path);
  const CallOutcome outcome = co_await std::move(running);
  co_return textOrEmpty(outcome.answer);
}
