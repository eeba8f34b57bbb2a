#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "plug_records.h"

class WakeupDeviceItem;

// Starts and cancels an outlet's countdown optimistically: shown at once, rolled back with a toast
// when the device refuses, replaced silently by the device's own record when it accepts. A later
// operation wins over an earlier one still in flight.
class PlugCntDownOpsMixin {
 public:
  // The device calls; tests put scripted ones in.
  struct Ops {
    std::function<QCoro::Task<void>(qint64 action, qint64 count, qint64 index, QString sn)> add;
    std::function<QCoro::Task<void>(qint64 index, QString sn)> del;
    std::function<QCoro::Task<PlugCntDown>(qint64 index, QString sn)> get;
  };
  static Ops defaultOps();

  explicit PlugCntDownOpsMixin(Ops ops = defaultOps()) : _cntDownOps(std::move(ops)) {}
  virtual ~PlugCntDownOpsMixin() = default;

  // Both complete once the device answered or the failure was shown; they never throw.
  QCoro::Task<> addCntDownOptimistic(qint64 action, qint64 seconds, QString failureText);
  QCoro::Task<> cancelCntDownOptimistic(QString failureText);
  int cntDownOpSeq() const { return _cntDownOpSeq; }

 protected:
  virtual std::shared_ptr<WakeupDeviceItem> cntDownHardware() const = 0;
  virtual qint64 cntDownOutletIndex() const = 0;
  virtual std::optional<PlugCntDown> currentCntDown() const = 0;
  virtual void applyCntDownChange(const std::optional<PlugCntDown>& record) = 0;
  // The screen: gone means unmounted; toasts show on it.
  virtual QWidget* cntDownContext() = 0;
  virtual QCoro::Task<PlugCntDown> fetchLatestCntDown();

 private:
  QString cntDownSn() const;
  QCoro::Task<> silentSyncIfCurrent(int number, QPointer<QWidget> guard);
  QCoro::Task<> runOptimistic(std::optional<PlugCntDown> shown, std::function<QCoro::Task<void>()> send,
                              QString failureText);

  Ops _cntDownOps;
  int _cntDownOpSeq = 0;
};
