#include "method_channel_mouse_helper.h"

#include <QtCore/QVariantMap>

#include "method_channel.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<QVariant> invoke(QString method, QVariant arguments = {}) {
  auto call = vn::toolkit::MethodChannel(QString::fromUtf16(MethodChannelMouseHelper::kChannel))
                  .invokeMethod(method, std::move(arguments));
  QVariant answer = co_await std::move(call);
  co_return answer;
}

std::optional<bool> flagOrNone(const QString& method, const QVariant& answer) {
  if (answer.typeId() == QMetaType::Bool) return answer.toBool();
  if (answer.isValid() && !answer.isNull()) {
    VnLogger::warning(u"[method_channel_mouse_helper] ["_s + method + u"] answer of type "_s +
                      QString::fromLatin1(answer.typeName()) + u" is not a flag; taken as none"_s);
  }
  return std::nullopt;
}

QCoro::Task<> voidCall(QString method, QVariant arguments = {}) {
  auto call = invoke(std::move(method), std::move(arguments));
  co_await std::move(call);
}

}  // namespace

QCoro::Task<std::optional<bool>> MethodChannelMouseHelper::changeCursorShape(QString cursorData, double scale) {
  auto call = invoke(u"changeCursorShape"_s, QVariantMap{{u"cursordata"_s, cursorData.toUtf8()}, {u"scale"_s, scale}});
  const QVariant answer = co_await std::move(call);
  co_return flagOrNone(u"changeCursorShape"_s, answer);
}

QCoro::Task<> MethodChannelMouseHelper::setSystemCursor(QString cursorName) {
  auto call = voidCall(u"setSystemCursor"_s, QVariantMap{{u"cursorName"_s, cursorName}});
  co_await std::move(call);
}

QCoro::Task<> MethodChannelMouseHelper::setCursorVisibility(bool visible) {
  auto call = voidCall(u"setCursorVisibility"_s, QVariantMap{{u"isVisible"_s, visible}});
  co_await std::move(call);
}

QCoro::Task<std::optional<bool>> MethodChannelMouseHelper::isLocalMouse() {
  auto call = invoke(u"isLocalMouse"_s);
  const QVariant answer = co_await std::move(call);
  co_return flagOrNone(u"isLocalMouse"_s, answer);
}

QCoro::Task<> MethodChannelMouseHelper::lockMouseInWindow(bool lock) {
  auto call = voidCall(u"lockMouseInWindow"_s, QVariantMap{{u"islock"_s, lock}});
  co_await std::move(call);
}

QCoro::Task<> MethodChannelMouseHelper::moveMouseToCenter(QPointF offset) {
  auto call = voidCall(u"moveMouseToCenter"_s, QVariantMap{{u"dx"_s, offset.x()}, {u"dy"_s, offset.y()}});
  co_await std::move(call);
}

QCoro::Task<bool> MethodChannelMouseHelper::startMouseEventMonitor() {
  auto call = invoke(u"startMouseEventMonitor"_s);
  const QVariant answer = co_await std::move(call);
  co_return flagOrNone(u"startMouseEventMonitor"_s, answer).value_or(false);
}

QCoro::Task<bool> MethodChannelMouseHelper::stopMouseEventMonitor() {
  auto call = invoke(u"stopMouseEventMonitor"_s);
  const QVariant answer = co_await std::move(call);
  co_return flagOrNone(u"stopMouseEventMonitor"_s, answer).value_or(false);
}

QCoro::Task<> MethodChannelMouseHelper::setCursor() {
  auto call = voidCall(u"setCursor"_s);
  co_await std::move(call);
}
