#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

#include "i_pexa_store.h"

// A named store of texts. It opens lazily at first use in the folder of StoreFolderProvider: in a
// box of the box store, or, when that box cannot be opened, in a JSON file beside it. Reads and
// writes with an empty key, and all of them while the store is switched off, do nothing.
class PStore final {
 public:
  explicit PStore(QString customName = {});
  Q_DISABLE_COPY_MOVE(PStore)

  // The unnamed store of the process.
  static PStore& share();

  // Opens the inner store now rather than at first use; true when there is one.
  QCoro::Task<bool> open();
  QCoro::Task<std::optional<QString>> get(QString key);
  // Stores `value`, or removes the key when it is null; true once it is on disk.
  QCoro::Task<bool> set(QString key, std::optional<QString> value);
  // Closes the inner store; the next use opens it again.
  QCoro::Task<> close();

  bool isEnabled() const { return _enabled; }
  void setEnabled(bool enabled) { _enabled = enabled; }

  // The box name: the custom name followed by "Hive", or "pexaHiveStore".
  QString boxName() const;
  // The fallback file name: the custom name followed by "File", or "pexaFileStore".
  QString fileName() const;
  // The inner store, null until first use (tests tell the two kinds apart with it).
  const IPexaStore* innerStore() const { return _store.get(); }

 private:
  QCoro::Task<std::shared_ptr<IPexaStore>> init();
  QString describe() const;

  QString _customName;
  QString _customDirPath;
  bool _enabled = true;
  std::shared_ptr<IPexaStore> _store;
};
