#pragma once

#include <QtCore/QFuture>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>
#include <utility>
#include <vector>

#include "i_pexa_store.h"

// A store of texts in one JSON file: a single object whose members are the keys. The file is read
// once, at first use; each change rewrites it whole through a temporary file in the same folder,
// so a crash or a full disk mid-write leaves the previous file as it was.
class PFileStore final : public IPexaStore {
 public:
  PFileStore(const QString& dir, const QString& name);
  Q_DISABLE_COPY_MOVE(PFileStore)

  // A member that is not a text reads as its text form (5 reads "5").
  QCoro::Task<std::optional<QString>> get(QString key) override;
  // False, with the error logged, when the file could not be replaced; the value stays in
  // memory and goes to disk with the next write that succeeds.
  QCoro::Task<bool> set(QString key, std::optional<QString> value) override;
  QCoro::Task<> close() override;

  const QString& filePath() const { return _filePath; }

 private:
  QCoro::Task<> ensureLoaded();
  static void applyTo(QJsonObject& object, const QString& key, const std::optional<QString>& value);

  QString _filePath;
  std::optional<QJsonObject> _cache;
  std::optional<QFuture<QJsonObject>> _pendingLoad;
  std::vector<std::pair<QString, std::optional<QString>>> _writesBeforeLoad;
};
