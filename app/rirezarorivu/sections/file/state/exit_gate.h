#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

class TransferQueue;

// Whether closing the file window asks first, and whether a transfer is running. The setting is
// the main window's "ask before closing a session window" (true by default).
class ExitGate final {
 public:
  using LoadFn = std::function<QCoro::Task<bool>()>;
  using SaveFn = std::function<QCoro::Task<>(bool isCloseConfirm)>;

  // Empty functions use the main window's setting.
  explicit ExitGate(const TransferQueue* queue, LoadFn load = {}, SaveFn save = {});

  QCoro::Task<> load();
  // Stores the setting as the negation and waits for the store.
  QCoro::Task<> setSkipConfirm(bool skip);
  bool skipConfirm() const { return _skipConfirm; }
  // The queue's current item is transferring (a paused or waiting one is not).
  bool hasTransferring() const;

 private:
  const TransferQueue* _queue = nullptr;
  LoadFn _load;
  SaveFn _save;
  bool _skipConfirm = false;
};
