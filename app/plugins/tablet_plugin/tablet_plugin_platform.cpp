#include "tablet_plugin_platform.h"

#include <QtCore/QVariantList>

#include <stdexcept>

#include "event_channel.h"
#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kChannel = u"tablet_plugin"_s;
const QString kPenEvents = u"tablet_plugin/pen_events"_s;

std::shared_ptr<TabletPluginPlatform>& installed() {
  static std::shared_ptr<TabletPluginPlatform> platform;
  return platform;
}

QCoro::Task<bool> boolCall(QString method) {
  const QVariant answer = co_await vn::toolkit::MethodChannel(kChannel).invokeMethod(method);
  co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

// The pen stream on the event channel: each event's byte list becomes one record.
class ChannelPenStream final : public TabletPenStream {
 public:
  ChannelPenStream() : _subscription(vn::toolkit::EventChannel(kPenEvents).listen()) {
    connect(_subscription.get(), &vn::toolkit::EventSubscription::eventReceived, this, [this](const QVariant& event) {
      try {
        Q_EMIT penEvent(DigiPenData::fromBytes(event.toByteArray()));
      } catch (const std::out_of_range& error) {
        Q_EMIT penError(QString::fromUtf8(error.what()));
      }
    });
    connect(_subscription.get(), &vn::toolkit::EventSubscription::errorReceived, this,
            [this](const QString& code, const QString& message, const QVariant&) {
              Q_EMIT penError(code + u": "_s + message);
            });
  }

 private:
  std::unique_ptr<vn::toolkit::EventSubscription> _subscription;
};

}  // namespace

TabletPenStream::~TabletPenStream() = default;

TabletPluginPlatform::~TabletPluginPlatform() = default;

TabletPluginPlatform& TabletPluginPlatform::instance() {
  if (!installed()) installed() = std::make_shared<MethodChannelTabletPlugin>();
  return *installed();
}

void TabletPluginPlatform::setInstance(std::shared_ptr<TabletPluginPlatform> platform) {
  installed() = std::move(platform);
}

QCoro::Task<bool> MethodChannelTabletPlugin::startListening() { return boolCall(u"startListening"_s); }

QCoro::Task<bool> MethodChannelTabletPlugin::stopListening() { return boolCall(u"stopListening"_s); }

std::unique_ptr<TabletPenStream> MethodChannelTabletPlugin::penEvents() { return std::make_unique<ChannelPenStream>(); }

QCoro::Task<QList<HidDeviceInfo>> MethodChannelTabletPlugin::getHidDeviceInfo() {
  const QVariant answer = co_await vn::toolkit::MethodChannel(kChannel).invokeMethod(u"getHidDeviceInfo"_s);
  QList<HidDeviceInfo> devices;
  for (const QVariant& element : answer.toList()) {
    if (element.typeId() == QMetaType::QVariantMap) devices.push_back(HidDeviceInfo::fromMap(element.toMap()));
  }
  co_return devices;
}
