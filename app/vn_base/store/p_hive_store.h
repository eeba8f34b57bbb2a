#pragma once

#include <QtCore/QString>

#include <memory>

#include "i_pexa_store.h"

class KeyValueBox;

// A store of texts kept in the box `name` of the box store, whose base folder it sets to `dir`
// before each opening.
class PHiveStore final : public IPexaStore {
 public:
  PHiveStore(QString dir, QString name);
  ~PHiveStore() override;
  Q_DISABLE_COPY_MOVE(PHiveStore)

  // A store whose box is already open, so that a box that cannot be opened is known before the
  // store is used. Throws BoxStoreError.
  static QCoro::Task<std::unique_ptr<PHiveStore>> create(QString dir, QString name);

  QCoro::Task<std::optional<QString>> get(QString key) override;
  QCoro::Task<bool> set(QString key, std::optional<QString> value) override;
  QCoro::Task<> close() override;

  const QString& name() const { return _name; }

 private:
  QCoro::Task<std::shared_ptr<KeyValueBox>> ensureOpen();

  QString _dir;
  QString _name;
  std::shared_ptr<KeyValueBox> _box;
};
