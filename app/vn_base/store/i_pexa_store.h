#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

// A store of texts by key. None of the operations throws: failures are logged and show as a null
// read or a false write.
class IPexaStore {
 public:
  virtual ~IPexaStore() = default;

  // The text stored under `key`, or null.
  virtual QCoro::Task<std::optional<QString>> get(QString key) = 0;
  // Stores `value` under `key`, or removes the key when `value` is null. True once the change is
  // on disk.
  virtual QCoro::Task<bool> set(QString key, std::optional<QString> value) = 0;
  virtual QCoro::Task<> close() = 0;
};
