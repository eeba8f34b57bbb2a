#include "hive_key_store_impl.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "box_store.h"
#include "box_store_error.h"
#include "key_value_box.h"
#include "store_file_io.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

HiveKeyStoreImpl& HiveKeyStoreImpl::share() {
  static HiveKeyStoreImpl impl;
  return impl;
}

QString HiveKeyStoreImpl::boxName() { return u"app_prefs"_s; }

QString HiveKeyStoreImpl::setAside(const QString& path) { return store_file_io::setAside(path); }

QCoro::Task<> HiveKeyStoreImpl::init() {
  if (_box && _box->isOpen()) {
    co_return;
  }
  BoxStore& boxes = BoxStore::share();
  if (std::shared_ptr<KeyValueBox> open = boxes.box(boxName())) {
    _box = std::move(open);
    co_return;
  }
  QString failure;
  try {
    _box = co_await boxes.openBox(boxName());
    co_return;
  } catch (const BoxStoreError& error) {
    failure = error.message();
  }
  qDebug().noquote() << u"HiveKeyStoreImpl.init error:"_s << failure;
  if (boxes.isBoxKnown(boxName())) {
    // A concurrent first use met the same failure and is already opening the replacement; setting
    // that one aside too would pull the file out from under it.
    _box = co_await boxes.openBox(boxName());
    co_return;
  }
  // Kept rather than deleted: the preferences may still be recovered by hand.
  const QString keptAs = setAside(boxes.boxPath(boxName()));
  if (!keptAs.isEmpty()) {
    VnLogger::warning(u"[hive_key_store_impl] [init] app_prefs could not be opened, kept it as "_s +
                      QFileInfo(keptAs).fileName() + u" and started empty preferences: "_s +
                      failure);
  }
  _box = co_await boxes.openBox(boxName());
}

QCoro::Task<QVariant> HiveKeyStoreImpl::getData(QString key, QVariant defaultValue) {
  co_await init();
  if (!_box || !_box->isOpen()) {
    co_return defaultValue;
  }
  co_return _box->get(key, defaultValue);
}

QCoro::Task<bool> HiveKeyStoreImpl::setData(QString key, QVariant value) {
  co_await init();
  if (!_box || !_box->isOpen()) {
    co_return false;
  }
  co_await _box->put(std::move(key), std::move(value));
  co_return true;
}

QCoro::Task<> HiveKeyStoreImpl::deleteData(QString key) {
  co_await init();
  if (_box && _box->isOpen()) {
    co_await _box->remove(std::move(key));
  }
}

QCoro::Task<> HiveKeyStoreImpl::deleteAllData() {
  co_await init();
  if (_box && _box->isOpen()) {
    co_await _box->clear();
  }
}
