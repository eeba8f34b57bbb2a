#include "engine_method_channel.h"

#include "channel_registry.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace {

// No channel name holds a control character, so the engine's slot never meets a native one.
QString engineSlotName(const QString& name) { return name + u"\u0001engine"_s; }

}  // namespace

MethodChannel EngineMethodChannel::slot() const { return MethodChannel(engineSlotName(_name)); }

QCoro::Task<QVariant> EngineMethodChannel::invokeMethod(QString method, QVariant arguments) const {
  return slot().invokeMethod(std::move(method), std::move(arguments));
}

void EngineMethodChannel::setMethodCallHandler(MethodCallHandler handler, QObject* context) const {
  slot().setMethodCallHandler(std::move(handler), context);
}

bool EngineMethodChannel::hasHandler() const { return ChannelRegistry::instance().hasHandler(engineSlotName(_name)); }

}  // namespace vn::toolkit
