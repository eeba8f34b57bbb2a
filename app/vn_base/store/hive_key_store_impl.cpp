#include "hive_key_store_impl.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFuture>

#include <qcoro/qcorofuture.h>

#include <coroutine>
#include <deque>
#include <exception>
#include <utility>

#include "box_store.h"
#include "box_store_error.h"
#include "key_value_box.h"
#include "store_damage_notice.h"
#include "store_file_io.h"
#include "store_io_queue.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

HiveKeyStoreImpl& HiveKeyStoreImpl::share() {
  static HiveKeyStoreImpl impl;
  return impl;
}

QString HiveKeyStoreImpl::boxName() { return u"app_prefs"_s; }

QString HiveKeyStoreImpl::setAside(const QString& path) { return store_file_io::setAside(path); }

namespace {

// The user hears once of every store set aside in a run; the log says which and why.
void reportSetAside(const QString& keptAs, const QString& why) {
  if (keptAs.isEmpty()) {
    VnLogger::error(u"[hive_key_store_impl] [init] app_prefs is damaged and could not be set aside: "_s + why);
  } else {
    VnLogger::error(u"[hive_key_store_impl] [init] app_prefs could not be opened, kept it as "_s +
                    QFileInfo(keptAs).fileName() + u" and started empty preferences: "_s + why);
  }
  StoreDamageNotice::report(HiveKeyStoreImpl::boxName());
}

}  // namespace

// Awaited by every call that arrives while the box is opening. Each waits its turn rather than on
// the opening's own future: a call that found that future already finished would go straight on
// and overtake earlier calls still waiting for their wake-up, so a read made after a write could
// miss the written value.
struct HiveKeyStoreImpl::Opening {
  std::deque<std::coroutine_handle<>> waiters;
  std::exception_ptr failure;
  bool finished = false;
};

// Holds the opening by value: the promise may hand co_await a copy of what it is given.
struct HiveKeyStoreImpl::OpeningTurn {
  std::shared_ptr<Opening> opening;

  bool await_ready() const noexcept { return opening->finished; }
  void await_suspend(std::coroutine_handle<> waiter) const { opening->waiters.push_back(waiter); }
  void await_resume() const {
    if (opening->failure) std::rethrow_exception(opening->failure);
  }
};

QCoro::Task<> HiveKeyStoreImpl::init() {
  if (!_opening && _box && _box->isOpen()) {
    co_return;
  }
  std::shared_ptr<Opening> opening = _opening;
  if (!opening) {
    opening = std::make_shared<Opening>();
    _opening = opening;
    // Runs to its end on its own, even once its task object is gone.
    QCoro::Task<> running = runOpening(opening);
  }
  OpeningTurn turn{std::move(opening)};
  co_await turn;
}

QCoro::Task<> HiveKeyStoreImpl::runOpening(std::shared_ptr<Opening> opening) {
  try {
    QCoro::Task<> open = openBox();
    co_await std::move(open);
  } catch (...) {
    opening->failure = std::current_exception();
  }
  // Calls made while these go on queue behind them, so every call takes effect in call order.
  while (!opening->waiters.empty()) {
    const std::coroutine_handle<> next = opening->waiters.front();
    opening->waiters.pop_front();
    next.resume();
  }
  opening->finished = true;
  if (_opening == opening) _opening.reset();
}

QCoro::Task<> HiveKeyStoreImpl::openBox() {
  if (_box && _box->isOpen()) {
    co_return;
  }
  BoxStore& boxes = BoxStore::share();
  if (std::shared_ptr<KeyValueBox> open = boxes.box(boxName())) {
    _box = std::move(open);
    co_return;
  }
  // An empty box file or a folder in its place is damage as much as one that does not read: the
  // first opens as empty preferences with no word, the second never opens.
  if (!boxes.isBoxKnown(boxName()) && !boxes.baseFolder().isEmpty()) {
    const QString path = boxes.boxPath(boxName());
    const QFuture<std::pair<QString, QString>> checking = StoreIoQueue::share().run([path] {
      const QString damage = store_file_io::damageOf(path);
      return std::pair(damage, damage.isEmpty() ? QString() : setAside(path));
    });
    const auto [damage, keptAs] = co_await checking;
    if (!damage.isEmpty()) reportSetAside(keptAs, u"the box is "_s + damage);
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
  const QString path = boxes.boxPath(boxName());
  const QFuture<QString> settingAside = StoreIoQueue::share().run([path] { return setAside(path); });
  const QString keptAs = co_await settingAside;
  if (!keptAs.isEmpty()) reportSetAside(keptAs, failure);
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
