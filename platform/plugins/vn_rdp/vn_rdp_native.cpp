#include "vn_rdp_native.h"

#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QVariantMap>

#include <exception>

#include "engine_method_channel.h"
#include "method_channel.h"
#include "native_tap.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::plugins::vn_rdp {
namespace {

const QString kSide = u"vn_rdp"_s;

}  // namespace

void install() {
  vn::toolkit::MethodChannel(kSide).setMethodCallHandler(
      [](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
        if (call.method != u"connect"_s && call.method != u"showRDPWindow"_s && call.method != u"disConnect"_s) {
          result.notImplemented();
          return;
        }
        tapRecord(kSide, {{u"channel"_s, kSide},
                          {u"method"_s, call.method},
                          {u"arguments"_s, QJsonValue::fromVariant(call.arguments)}});
        if (const std::optional<NativeAnswer> answer = tapAnswer(kSide, kSide, call.method)) {
          if (answer->kind == NativeAnswer::Kind::failure) {
            result.error(answer->code, answer->message);
          } else {
            result.success(answer->value);
          }
          return;
        }
        result.success(0);
      });
  tapInstalled(kSide);
}

void uninstall() {
  vn::toolkit::MethodChannel(kSide).setMethodCallHandler({});
  tapUninstalled(kSide);
}

QCoro::Task<bool> raise(QString event, QVariant info) {
  const QVariantMap arguments{{u"event"_s, event}, {u"info"_s, info}};
  bool delivered = false;
  try {
    auto calling = vn::toolkit::EngineMethodChannel(kSide).invokeMethod(u"onRdpEvent"_s, arguments);
    co_await std::move(calling);
    delivered = true;
  } catch (const std::exception&) {
  }
  tapRecord(kSide, {{u"event"_s, u"raise"_s},
                    {u"channel"_s, kSide},
                    {u"method"_s, u"onRdpEvent"_s},
                    {u"arguments"_s, QJsonValue::fromVariant(arguments)},
                    {u"outcome"_s, delivered ? u"delivered"_s : u"no handler"_s}});
  co_return delivered;
}

}  // namespace vn::plugins::vn_rdp
