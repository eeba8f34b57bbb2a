#include "ui_event_bus.h"

#include <qcoro/qcorosignal.h>

#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

std::optional<VNUIEventType> uiEventTypeAt(qint64 index) {
  if (index < 0 || index >= kVNUIEventTypeCount) return std::nullopt;
  return VNUIEventType(index);
}

void UIEventCompleter::complete(const QCborValue& answer) {
  if (_done) return;
  _done = true;
  _answer = answer;
  Q_EMIT done();
}

void UIEventCompleter::fail(const QString& message) {
  if (_done) return;
  _done = true;
  _error = message;
  Q_EMIT done();
}

UIEventBus& UIEventBus::share() {
  static UIEventBus bus;
  return bus;
}

int UIEventBus::on(Listener listener) {
  const int handle = _nextHandle++;
  _listeners.append({handle, std::move(listener)});
  return handle;
}

void UIEventBus::off(int handle) {
  _listeners.removeIf([handle](const auto& entry) { return entry.first == handle; });
}

QString UIEventBus::timeoutText(qint64 timeoutMs) {
  return u"TimeoutException after "_s + QString::number(double(timeoutMs) / 1000.0) +
         u" s: the UI event was not answered"_s;
}

QCoro::Task<QCborValue> UIEventBus::fireAndWait(VNUIEvent event, qint64 timeoutMs) {
  auto completer = std::make_shared<UIEventCompleter>();
  // Listeners may come and go while the event is handed out.
  const QList<std::pair<int, Listener>> listeners = _listeners;
  for (const auto& [handle, listener] : listeners) {
    if (listener) listener(event, completer);
  }
  if (!completer->isDone()) {
    const std::unique_ptr<vn::toolkit::Timer> timer = vn::toolkit::singleShot(
        timeoutMs, [completer, timeoutMs] { completer->fail(timeoutText(timeoutMs)); });
    co_await qCoro(completer.get(), &UIEventCompleter::done);
  }
  if (completer->error()) throw UIEventError(*completer->error());
  co_return completer->answer();
}
