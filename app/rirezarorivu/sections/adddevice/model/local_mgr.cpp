#include "local_mgr.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFuture>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>
#include <QtCore/QPromise>
#include <QtCore/QSaveFile>

#include <deque>
#include <stdexcept>

#include <qcoro/qcorofuture.h>

#include "fast_code_utils.h"
#include "pexa_path_define.h"
#include "secret_protector.h"
#include "shared_preferences_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

// One turn at a time, handed on in call order.
class LocalMgr::Queue {
 public:
  QCoro::Task<> acquire() {
    if (!_busy) {
      _busy = true;
      co_return;
    }
    auto waiter = std::make_shared<QPromise<void>>();
    waiter->start();
    QFuture<void> turn = waiter->future();
    _waiters.push_back(std::move(waiter));
    co_await turn;
  }

  void release() {
    if (_waiters.empty()) {
      _busy = false;
      return;
    }
    std::shared_ptr<QPromise<void>> next = std::move(_waiters.front());
    _waiters.pop_front();
    next->finish();
  }

 private:
  bool _busy = false;
  std::deque<std::shared_ptr<QPromise<void>>> _waiters;
};

namespace {

std::shared_ptr<LocalMgr>& installedLocalMgr() {
  static std::shared_ptr<LocalMgr> mgr = std::make_shared<LocalMgr>();
  return mgr;
}

// Releases the turn however the operation ends.
struct TurnGuard {
  std::function<void()> release;
  ~TurnGuard() { release(); }
};

struct ReadResult {
  bool read = false;
  QByteArray bytes;
};

struct WriteResult {
  bool written = false;
  QString error;
};

ReadResult readBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return {true, file.readAll()};
}

WriteResult writeBytes(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return {false, u"cannot make the folder"_s};
  // Written beside and renamed over, so a failed write never leaves half a list behind.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {false, file.errorString()};
  if (file.write(bytes) != bytes.size()) return {false, file.errorString()};
  if (!file.commit()) return {false, file.errorString()};
  return {true, {}};
}

}  // namespace

LocalMgr::LocalMgr() : _queue(std::make_unique<Queue>()) {}

LocalMgr::~LocalMgr() = default;

QString LocalMgr::_normalizeFastCode(const QString& fastCode) {
  return FastCodeUtils::getFastCodeRemovePrefix(FastCodeUtils::trimString(fastCode));
}

void LocalMgr::setFilePathSource(std::function<std::optional<QString>()> source) { _filePathSource = std::move(source); }

std::optional<QString> LocalMgr::getFilePath() {
  if (_filePathSource) return _filePathSource();
  return PPathDefine::getAccountConfigFile();
}

qsizetype LocalMgr::indexOf(const QString& fastCode) const {
  const QString wanted = _normalizeFastCode(fastCode);
  for (qsizetype i = 0; i < _list.size(); ++i) {
    if (_normalizeFastCode(_list.at(i).fastCode) == wanted) return i;
  }
  return -1;
}

std::optional<FsModel> LocalMgr::hasItemWithName(const QString& fastCode) const {
  const qsizetype index = indexOf(fastCode);
  if (index < 0) return std::nullopt;
  return _list.at(index);
}

std::optional<QString> LocalMgr::getCheckCode(const QString& fastCode) {
  if (_normalizeFastCode(fastCode).isEmpty()) return std::nullopt;
  const std::optional<FsModel> entry = hasItemWithName(fastCode);
  if (!entry) return std::nullopt;
  const QString code = entry->checkCode.trimmed();
  if (code.isEmpty()) return std::nullopt;
  return code;
}

QCoro::Task<QList<FsModel>> LocalMgr::reloadUnlocked() {
  _list.clear();
  const std::optional<QString> path = getFilePath();
  if (!path) co_return QList<FsModel>{};
  const QString file = *path;
  QFuture<ReadResult> reading = QtConcurrent::run([file] { return readBytes(file); });
  const ReadResult result = co_await reading;
  if (!result.read) co_return QList<FsModel>{};
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(result.bytes, &error);
  if (error.error != QJsonParseError::NoError) throw std::runtime_error(error.errorString().toStdString());
  const QJsonValue top = document.isArray() ? QJsonValue(document.array()) : QJsonValue();
  _list = FsModel::listFromJson(top);
  QList<FsModel> loaded = _list;
  co_return loaded;
}

QCoro::Task<> LocalMgr::writeUnlocked(const QString& failurePrefix) {
  const std::optional<QString> path = getFilePath();
  if (!path) co_return;
  const QString file = *path;
  const QByteArray bytes = FsModel::listToJsonText(_list);
  QFuture<WriteResult> writing = QtConcurrent::run([file, bytes] { return writeBytes(file, bytes); });
  const WriteResult result = co_await writing;
  if (!result.written) VnLogger::warning(u"[local_mgr] "_s + failurePrefix + result.error);
}

QCoro::Task<QList<FsModel>> LocalMgr::readFsFromFile() {
  co_await _queue->acquire();
  TurnGuard guard{[this] { _queue->release(); }};
  QList<FsModel> loaded = co_await reloadUnlocked();
  co_return loaded;
}

QCoro::Task<> LocalMgr::updateCheckCode(QString fastCode, QString checkCode) {
  const QString code = _normalizeFastCode(fastCode);
  const QString verify = checkCode.trimmed();
  if (code.isEmpty() || verify.isEmpty()) co_return;
  co_await _queue->acquire();
  TurnGuard guard{[this] { _queue->release(); }};
  try {
    co_await reloadUnlocked();
  } catch (const std::exception& error) {
    // A damaged file is left as it is rather than replaced by a list of one.
    VnLogger::warning(u"[local_mgr] [updateCheckCode] "_s + QString::fromUtf8(error.what()));
    co_return;
  }
  const qsizetype index = indexOf(code);
  if (index >= 0) {
    _list[index].checkCode = verify;
  } else {
    _list.append(FsModel{code, verify, {}, 0, 3});
  }
  co_await writeUnlocked(u"[updateCheckCode] 写入本地识别码验证码异常: "_s);
}

QCoro::Task<> LocalMgr::updataLocFastCode(FsModel model, HandType type) {
  co_await _queue->acquire();
  TurnGuard guard{[this] { _queue->release(); }};
  // The in-memory list is empty until a first reload; changing it unread would rewrite the file
  // with this one entry.
  try {
    co_await reloadUnlocked();
  } catch (const std::exception& error) {
    VnLogger::warning(u"[local_mgr] [updataLocFastCode] "_s + QString::fromUtf8(error.what()));
    co_return;
  }
  const qsizetype index = indexOf(model.fastCode);
  if (type == HandType::addToDeviceList) {
    if (index >= 0) _list.removeAt(index);
    _list.append(model);
  } else if (index >= 0) {
    _list[index].controlTime += 1;
  } else {
    model.controlTime = 1;
    _list.append(model);
  }
  co_await writeUnlocked(u"[updataLocFastCode] 写入本地识别码数据异常: "_s);
}

void LocalMgr::saveInputCheckCode(QString code) {
  const QString stored = code.isEmpty() ? code : SecretProtector::protect(code);
  [](QString value) -> QCoro::Task<> {
    try {
      QCoro::Task<bool> saving = SharedPreferencesUtils::setData(u"localInputCheckCode"_s, value);
      co_await std::move(saving);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[local_mgr] [saveInputCheckCode] "_s + QString::fromUtf8(error.what()));
    }
  }(stored);
}

LocalMgr& LocalMgr::share() { return *installedLocalMgr(); }

void LocalMgr::install(std::shared_ptr<LocalMgr> mgr) {
  installedLocalMgr() = mgr ? std::move(mgr) : std::make_shared<LocalMgr>();
}
