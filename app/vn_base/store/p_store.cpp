#include "p_store.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFuture>

#include <qcoro/qcorofuture.h>

#include <utility>

#include "box_store.h"
#include "box_store_error.h"
#include "p_file_store.h"
#include "p_hive_store.h"
#include "store_damage_notice.h"
#include "store_file_io.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

PStore::PStore(QString customName) : _customName(std::move(customName)) {}

PStore& PStore::share() {
  static PStore store;
  return store;
}

QString PStore::boxName() const {
  return _customName.isEmpty() ? u"pexaHiveStore"_s : _customName + u"Hive"_s;
}

QString PStore::fileName() const {
  return _customName.isEmpty() ? u"pexaFileStore"_s : _customName + u"File"_s;
}

QString PStore::describe() const {
  return _customName.isEmpty() ? u"PStore"_s : u"PStore("_s + _customName + u')';
}

namespace {

// The user hears once of every store set aside in a run; the log says which and why.
void reportSetAside(const QString& store, const QString& box, const QString& keptAs, const QString& why) {
  if (keptAs.isEmpty()) {
    VnLogger::error(u"[p_store] [init] "_s + store + u" found its box damaged and could not set it aside: "_s + why);
  } else {
    VnLogger::error(u"[p_store] [init] "_s + store + u" could not open its box, kept it as "_s +
                    QFileInfo(keptAs).fileName() + u" and started an empty one: "_s + why);
  }
  StoreDamageNotice::report(box);
}

}  // namespace

QCoro::Task<std::shared_ptr<IPexaStore>> PStore::init() {
  // Returned as copies: QCoro 0.8's co_return moves from a member named in it.
  if (!_enabled || _store) {
    co_return std::shared_ptr<IPexaStore>(_store);
  }
  const QString dir = StoreFolderProvider::folder();
  qDebug().noquote() << describe() << u"dir ="_s << dir;
  if (dir.isEmpty()) {
    co_return std::shared_ptr<IPexaStore>();
  }
  std::shared_ptr<IPexaStore> created;
  QString failure;
  const QString boxFile = QDir(dir).filePath(boxName());
  // An empty box file or a folder in its place opens as a new empty box or not at all, and either
  // way the user is signed out with no word: it is damage as much as a file that does not read.
  // Not while the box is open or being opened, whose file is in use.
  if (!BoxStore::share().isBoxKnown(boxName())) {
    const QFuture<std::pair<QString, QString>> checking = StoreIoQueue::share().run([boxFile] {
      const QString damage = store_file_io::damageOf(boxFile);
      return std::pair(damage, damage.isEmpty() ? QString() : store_file_io::setAside(boxFile));
    });
    const auto [damage, keptAs] = co_await checking;
    if (!damage.isEmpty()) {
      reportSetAside(describe(), boxName(), keptAs, u"the box is "_s + damage);
    }
  }
  try {
    created = co_await PHiveStore::create(dir, boxName());
  } catch (const BoxStoreError& error) {
    failure = error.message();
  }
  // A box file that is there but cannot be read is damaged: kept aside for a recovery by hand, as
  // the preferences' box is, and a new empty box takes its place. Left where it is, it would fail
  // every start the same way and only the fallback file, which holds none of its keys, would
  // remain (for the sign-in store: the user signed out at every start without a word).
  if (!created && !BoxStore::share().isBoxKnown(boxName())) {
    const QFuture<QString> settingAside = StoreIoQueue::share().run([boxFile] { return store_file_io::setAside(boxFile); });
    const QString keptAs = co_await settingAside;
    if (!keptAs.isEmpty()) {
      reportSetAside(describe(), boxName(), keptAs, failure);
      try {
        created = co_await PHiveStore::create(dir, boxName());
      } catch (const BoxStoreError& error) {
        failure = error.message();
      }
    }
  }
  if (!created) {
    VnLogger::warning(u"[p_store] [init] "_s + describe() + u" uses its file, the box failed: "_s + failure);
    created = std::make_shared<PFileStore>(dir, fileName());
  }
  // Another call may have finished opening while this one waited.
  if (!_store) {
    _store = std::move(created);
    qDebug().noquote() << describe() << u"init"_s
                       << (dynamic_cast<PFileStore*>(_store.get()) ? u"file"_s : u"box"_s);
  }
  co_return std::shared_ptr<IPexaStore>(_store);
}

QCoro::Task<bool> PStore::open() {
  const std::shared_ptr<IPexaStore> store = co_await init();
  co_return store != nullptr;
}

QCoro::Task<std::optional<QString>> PStore::get(QString key) {
  if (!_enabled || key.isEmpty()) {
    co_return std::nullopt;
  }
  const std::shared_ptr<IPexaStore> store = co_await init();
  if (!store) {
    co_return std::nullopt;
  }
  co_return co_await store->get(std::move(key));
}

QCoro::Task<bool> PStore::set(QString key, std::optional<QString> value) {
  if (!_enabled || key.isEmpty()) {
    co_return false;
  }
  const std::shared_ptr<IPexaStore> store = co_await init();
  if (!store) {
    co_return false;
  }
  co_return co_await store->set(std::move(key), std::move(value));
}

QCoro::Task<> PStore::close() {
  if (!_enabled) {
    co_return;
  }
  std::shared_ptr<IPexaStore> store = std::move(_store);
  if (store) {
    co_await store->close();
  }
  qDebug().noquote() << describe() << u"close"_s;
}
