#include "passless_bridge_platform.h"

#include <exception>

#include "event_channel.h"
#include "method_channel.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::unique_ptr<PasslessBridgePlatform>& installed() {
  static std::unique_ptr<PasslessBridgePlatform> platform;
  return platform;
}

}  // namespace

PasslessBridgePlatform& PasslessBridgePlatform::instance() {
  if (!installed()) installed() = std::make_unique<MethodChannelPasslessBridge>();
  return *installed();
}

void PasslessBridgePlatform::setInstance(std::unique_ptr<PasslessBridgePlatform> platform) {
  installed() = std::move(platform);
}

MethodChannelPasslessBridge::~MethodChannelPasslessBridge() = default;

QCoro::Task<std::optional<qint64>> MethodChannelPasslessBridge::call(QString method, QVariant arguments) {
  const QVariant answer =
      co_await vn::toolkit::MethodChannel(QString::fromUtf16(kMethodChannel)).invokeMethod(method, arguments);
  if (answer.typeId() != QMetaType::LongLong && answer.typeId() != QMetaType::Int) co_return std::nullopt;
  co_return answer.toLongLong();
}

QCoro::Task<std::optional<qint64>> MethodChannelPasslessBridge::initialize() {
  const std::optional<qint64> answer = co_await call(u"initialize"_s, u"{}"_s);
  co_return answer;
}

QCoro::Task<std::optional<qint64>> MethodChannelPasslessBridge::postEvent(qint64 eventId, QString payload) {
  QVariantMap arguments;
  arguments.insert(u"eventId"_s, eventId);
  arguments.insert(u"payload"_s, payload);
  const std::optional<qint64> answer = co_await call(u"postEvent"_s, QVariant(arguments));
  co_return answer;
}

QCoro::Task<std::optional<qint64>> MethodChannelPasslessBridge::shutdown() {
  const std::optional<qint64> answer = co_await call(u"shutdown"_s, QVariant());
  co_return answer;
}

void MethodChannelPasslessBridge::listen() {
  std::unique_ptr<vn::toolkit::EventSubscription> subscription =
      vn::toolkit::EventChannel(QString::fromUtf16(kEventChannel)).listen();
  connect(subscription.get(), &vn::toolkit::EventSubscription::eventReceived, this, [this](const QVariant& event) {
    QVariantMap map;
    const QVariantMap raw = event.toMap();
    for (auto it = raw.cbegin(); it != raw.cend(); ++it) map.insert(it.key(), it.value());
    Q_EMIT eventReceived(map);
  });
  _subscription = std::move(subscription);
}

void MethodChannelPasslessBridge::cancelListening() { _subscription.reset(); }
