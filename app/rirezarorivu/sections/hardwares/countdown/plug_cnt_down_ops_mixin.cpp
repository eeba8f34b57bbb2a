/*
 * Applies a countdown change to the screen first and sends it to the device afterwards. Adding and
 * cancelling both prepare the record to show and a send function for runOptimistic(), which
 * numbers the operation, rolls back on failure and starts a fetch of the device's record on
 * success. The number tells whether a newer operation has begun during an await.
 */
#include "plug_cnt_down_ops_mixin.h"

#include "hardware_checks.h"
#include "hardware_ops.h"
#include "p_http_error.h"
#include "toast/pexa_toast.h"
#include "wakeup_device_item.h"

PlugCntDownOpsMixin::Ops PlugCntDownOpsMixin::defaultOps() {
  using Ops = ExtensionDetailPlugOpsOnWakeupDeviceItem;
  return {.add = [](qint64 action, qint64 count, qint64 index, QString sn) {
            return Ops::addPlugCntDown(action, count, index, std::move(sn));
          },
          .del = [](qint64 index, QString sn) { return Ops::delPlugCntDown(index, std::move(sn)); },
          .get = [](qint64 index, QString sn) { return Ops::getPlugCntDown(index, std::move(sn)); }};
}

QString PlugCntDownOpsMixin::cntDownSn() const {
  const std::shared_ptr<WakeupDeviceItem> device = cntDownHardware();
  return device ? device->sn : QString();
}

QCoro::Task<PlugCntDown> PlugCntDownOpsMixin::fetchLatestCntDown() {
  const qint64 index = cntDownOutletIndex();
  QString sn = cntDownSn();
  PlugCntDown latest = co_await _cntDownOps.get(index, sn);
  co_return latest;
}

QCoro::Task<> PlugCntDownOpsMixin::addCntDownOptimistic(qint64 action, qint64 seconds, QString failureText) {
  PlugCntDown optimistic;
  optimistic.count = seconds;
  optimistic.remain = seconds;
  optimistic.action = action;
  optimistic.result = 0;
  const qint64 index = cntDownOutletIndex();
  const QString sn = cntDownSn();
  // Copies are captured, so the request keeps its outlet even if the target changes while it is in
  // flight.
  auto send = [add = _cntDownOps.add, action, seconds, index, sn]() { return add(action, seconds, index, sn); };
  co_await runOptimistic(optimistic, std::move(send), std::move(failureText));
}

QCoro::Task<> PlugCntDownOpsMixin::cancelCntDownOptimistic(QString failureText) {
  const qint64 index = cntDownOutletIndex();
  const QString sn = cntDownSn();
  auto send = [del = _cntDownOps.del, index, sn]() { return del(index, sn); };
  const std::optional<PlugCntDown> none;
  co_await runOptimistic(none, std::move(send), std::move(failureText));
}

QCoro::Task<> PlugCntDownOpsMixin::runOptimistic(std::optional<PlugCntDown> shown,
                                                 std::function<QCoro::Task<void>()> send, QString failureText) {
  const int number = ++_cntDownOpSeq;
  // Must be read before applyCntDownChange() replaces it, as the rollback needs it.
  const std::optional<PlugCntDown> previous = currentCntDown();
  const QPointer<QWidget> guard = cntDownContext();
  applyCntDownChange(shown);
  std::optional<QString> failure;
  try {
    co_await send();
  } catch (const PHttpError& error) {
    failure = plugResultErrorMessage(ResponseError::of(error)).value_or(failureText);
  } catch (const std::exception&) {
    failure = failureText;
  }
  // The screen and this mixin with it may be gone: nothing of `this` before the guard.
  if (guard.isNull()) co_return;
  if (!failure) {
    // Not awaited: the caller is free once the device has accepted, and the QCoro task runs on
    // after its handle is dropped.
    QCoro::Task<> sync = silentSyncIfCurrent(number, guard);
    Q_UNUSED(sync);
    co_return;
  }
  // If start 1 fails after cancel 2 has begun, 1 is not 2 and the newer state stays; the toast
  // appears either way.
  if (number == _cntDownOpSeq) applyCntDownChange(previous);
  PexaToast::showToast(guard.data(), *failure);
}

QCoro::Task<> PlugCntDownOpsMixin::silentSyncIfCurrent(int number, QPointer<QWidget> guard) {
  std::optional<PlugCntDown> latest;
  try {
    latest = co_await fetchLatestCntDown();
  } catch (const std::exception&) {
    co_return;  // the optimistic record stays
  }
  // The guard comes first in the test, as _cntDownOpSeq belongs to an object that may be gone.
  if (guard.isNull() || number != _cntDownOpSeq) co_return;
  try {
    applyCntDownChange(latest);
  } catch (const std::exception&) {
  }
}
