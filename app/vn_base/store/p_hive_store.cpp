/*
 * Adapts one box of the shared box store to a store of texts by key. Reads and writes pass through
 * ensureOpen, which opens the box or reuses it. BoxStoreError stops in get, set and close, where
 * it becomes a log line and a null or false result; create lets it out, and PStore::init relies on
 * that to set the file aside and try again.
 */
#include "p_hive_store.h"

#include "box_store.h"
#include "box_store_error.h"
#include "key_value_box.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

PHiveStore::PHiveStore(QString dir, QString name) : _dir(std::move(dir)), _name(std::move(name)) {}

PHiveStore::~PHiveStore() = default;

QCoro::Task<std::unique_ptr<PHiveStore>> PHiveStore::create(QString dir, QString name) {
  auto store = std::make_unique<PHiveStore>(std::move(dir), std::move(name));
  co_await store->ensureOpen();
  co_return store;
}

QCoro::Task<std::shared_ptr<KeyValueBox>> PHiveStore::ensureOpen() {
  // A box held here may have been closed elsewhere, so holding the pointer is not enough: a closed
  // box is opened anew.
  if (!_box || !_box->isOpen()) {
    BoxStore::share().setBaseFolder(_dir);
    _box = co_await BoxStore::share().openBox(_name);
  }
  // A copy: QCoro 0.8's co_return moves from a member named in it.
  co_return std::shared_ptr<KeyValueBox>(_box);
}

QCoro::Task<std::optional<QString>> PHiveStore::get(QString key) {
  try {
    const std::shared_ptr<KeyValueBox> box = co_await ensureOpen();
    const QVariant value = box->get(key);
    // An absent key (invalid variant) and a stored null both read as null. Other kinds are given
    // as text, so a stored 5 reads "5".
    if (!value.isValid() || value.isNull()) {
      co_return std::nullopt;
    }
    co_return value.toString();
  } catch (const BoxStoreError& error) {
    VnLogger::error(u"[p_hive_store] [get] "_s + error.message());
    co_return std::nullopt;
  }
}

QCoro::Task<bool> PHiveStore::set(QString key, std::optional<QString> value) {
  try {
    const std::shared_ptr<KeyValueBox> box = co_await ensureOpen();
    if (value) {
      co_await box->put(key, *value);
    } else {
      co_await box->remove(key);
    }
    co_return true;
  } catch (const BoxStoreError& error) {
    VnLogger::error(u"[p_hive_store] [set] "_s + error.message());
    co_return false;
  }
}

QCoro::Task<> PHiveStore::close() {
  // The member is emptied before the wait, so a call arriving meanwhile goes through ensureOpen
  // instead of using the closing box, and a second close does nothing.
  std::shared_ptr<KeyValueBox> box = std::move(_box);
  if (box) {
    try {
      co_await BoxStore::share().closeBox(box->name());
    } catch (const BoxStoreError& error) {
      VnLogger::error(u"[p_hive_store] [close] "_s + error.message());
    }
  }
}
