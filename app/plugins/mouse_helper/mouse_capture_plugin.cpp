#include "mouse_capture_plugin.h"

#include <QtCore/QVariantMap>

#include "method_channel.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<QVariant> invokeCapture(QString method, QVariant arguments = {}) {
  auto call = vn::toolkit::MethodChannel(QString::fromUtf16(MouseCapturePlugin::kChannel))
                  .invokeMethod(method, std::move(arguments));
  QVariant answer = co_await std::move(call);
  co_return answer;
}

QCoro::Task<bool> captureFlagCall(QString method, QVariant arguments = {}) {
  auto call = invokeCapture(std::move(method), std::move(arguments));
  const QVariant answer = co_await std::move(call);
  co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

// A whole number of the answer; a real or a text is not one.
std::optional<qint64> captureIntegerOf(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return value.toLongLong();
    default:
      return std::nullopt;
  }
}

}  // namespace

QCoro::Task<bool> MouseCapturePlugin::init(QString idKey, int channelId) {
  auto call = captureFlagCall(u"init"_s, QVariantMap{{u"idkey"_s, idKey}, {u"channelid"_s, channelId}});
  co_return co_await std::move(call);
}

QCoro::Task<bool> MouseCapturePlugin::startDrag() {
  auto call = captureFlagCall(u"start_drag"_s);
  co_return co_await std::move(call);
}

QCoro::Task<bool> MouseCapturePlugin::endDrag() {
  auto call = captureFlagCall(u"end_drag"_s);
  co_return co_await std::move(call);
}

QCoro::Task<bool> MouseCapturePlugin::isDragging() {
  auto call = captureFlagCall(u"is_dragging"_s);
  co_return co_await std::move(call);
}

QCoro::Task<bool> MouseCapturePlugin::isOverThisWindow() {
  auto call = captureFlagCall(u"is_over_this_window"_s);
  co_return co_await std::move(call);
}

QCoro::Task<bool> MouseCapturePlugin::isOutAllWindows() {
  auto call = captureFlagCall(u"is_out_all_windows"_s);
  co_return co_await std::move(call);
}

QCoro::Task<std::optional<QPointF>> MouseCapturePlugin::screenToClient() {
  auto call = invokeCapture(u"screen_to_client"_s);
  const QVariant answer = co_await std::move(call);
  const QVariantMap map = answer.toMap();
  const std::optional<qint64> x = captureIntegerOf(map.value(u"x"_s));
  const std::optional<qint64> y = captureIntegerOf(map.value(u"y"_s));
  if (answer.typeId() != QMetaType::QVariantMap || !x || !y) co_return std::nullopt;
  co_return QPointF(double(*x), double(*y));
}
