#include "cloud_record_config_cache_impl.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>

#include "box_store.h"
#include "cloud_record_video_mgr.h"
#include "key_value_box.h"
#include "secret_protector.h"
#include "store_folder_provider.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::function<bool()>& helperModeCheck() {
  static std::function<bool()> check;
  return check;
}

QString boxName() { return QString::fromUtf16(CloudRecordConfigCacheImpl::kBoxName); }

QString encode(const CloudRecordData& record) {
  QJsonObject json = record.toJson();
  if (!record.tempToken.isEmpty()) json.insert(u"temp_token"_s, SecretProtector::protect(record.tempToken));
  return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

void logFailure(const QString& method, const QString& note, const std::exception& error) {
  VnLogger::debug(u"[cloud_record_config_mgr]["_s + method + u"] "_s + note + u": "_s + QString::fromUtf8(error.what()));
}

}  // namespace

CloudRecordConfigCacheImpl& CloudRecordConfigCacheImpl::instance() {
  static CloudRecordConfigCacheImpl store;
  return store;
}

QCoro::Task<> CloudRecordConfigCacheImpl::init() {
  auto setting = CloudRecordVideoMgr::share().setConfigProvider(&instance());
  co_await std::move(setting);
}

void CloudRecordConfigCacheImpl::setHelperModeCheck(std::function<bool()> check) {
  helperModeCheck() = std::move(check);
}

QCoro::Task<bool> CloudRecordConfigCacheImpl::initialize() {
  if ((helperModeCheck() && helperModeCheck()()) || _initialized) co_return _initialized;
  try {
    std::shared_ptr<KeyValueBox> box = BoxStore::share().box(boxName());
    if (!box || !box->isOpen()) {
      // Before any account store set the box store's folder, the stores' own folder is used.
      const QString folder = BoxStore::share().baseFolder().isEmpty() ? StoreFolderProvider::folder() : QString();
      auto opening = BoxStore::share().openBox(boxName(), folder);
      box = co_await std::move(opening);
    }
    _configBox = std::move(box);
    _initialized = true;
    VnLogger::debug(u"[cloud_record_config_mgr][initialize] box opened"_s);
  } catch (const std::exception& error) {
    logFailure(u"initialize"_s, u"failed to open the box"_s, error);
  }
  co_return _initialized;
}

QCoro::Task<bool> CloudRecordConfigCacheImpl::_ensureInitialized() {
  if (_initialized && _configBox && _configBox->isOpen()) co_return true;
  _initialized = false;
  auto opening = initialize();
  co_return co_await std::move(opening);
}

std::optional<CloudRecordData> CloudRecordConfigCacheImpl::decode(const QString& key, const QVariant& value) {
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8(), &parseError);
  if (value.typeId() != QMetaType::QString || parseError.error != QJsonParseError::NoError || !document.isObject()) {
    VnLogger::debug(u"[cloud_record_config_mgr][loadAllRecords] skipped an entry that does not decode: "_s + key);
    return std::nullopt;
  }
  CloudRecordData record = CloudRecordData::fromJson(document.object());
  if (SecretProtector::isProtected(record.tempToken)) {
    const std::optional<QString> plain = SecretProtector::unprotect(record.tempToken);
    record.tempToken = plain.value_or(QString());
    // A token that no longer decrypts is renewed at the next tick.
    if (!plain) record.tokenExpire = 1;
  }
  if (record.filename.isEmpty()) record.filename = key;
  return record;
}

QCoro::Task<QList<CloudRecordData>> CloudRecordConfigCacheImpl::loadAllRecords() {
  QList<CloudRecordData> records;
  auto ready = _ensureInitialized();
  if (!co_await std::move(ready)) co_return records;
  try {
    for (const QString& key : _configBox->keys()) {
      if (std::optional<CloudRecordData> record = decode(key, _configBox->get(key))) records.append(std::move(*record));
    }
    std::sort(records.begin(), records.end(), [](const CloudRecordData& a, const CloudRecordData& b) {
      return a.startTime != b.startTime ? a.startTime < b.startTime : a.filename < b.filename;
    });
    VnLogger::debug(u"[cloud_record_config_mgr][loadAllRecords] loaded "_s + QString::number(records.size()));
  } catch (const std::exception& error) {
    logFailure(u"loadAllRecords"_s, u"failed"_s, error);
    records.clear();
  }
  co_return records;
}

QCoro::Task<bool> CloudRecordConfigCacheImpl::saveRecord(QString key, CloudRecordData record) {
  auto ready = _ensureInitialized();
  if (!co_await std::move(ready)) co_return false;
  try {
    auto writing = _configBox->put(key, encode(record));
    co_await std::move(writing);
    VnLogger::debug(u"[cloud_record_config_mgr][saveRecord] saved "_s + key);
    co_return true;
  } catch (const std::exception& error) {
    logFailure(u"saveRecord"_s, u"failed for "_s + key, error);
  }
  co_return false;
}

QCoro::Task<std::optional<CloudRecordData>> CloudRecordConfigCacheImpl::getRecord(QString key) {
  auto ready = _ensureInitialized();
  if (!co_await std::move(ready) || !_configBox->containsKey(key)) co_return std::nullopt;
  co_return decode(key, _configBox->get(key));
}

QCoro::Task<bool> CloudRecordConfigCacheImpl::deleteRecord(QString key) {
  auto ready = _ensureInitialized();
  if (!co_await std::move(ready)) co_return false;
  try {
    auto removing = _configBox->remove(key);
    co_await std::move(removing);
    VnLogger::debug(u"[cloud_record_config_mgr][deleteRecord] deleted "_s + key);
    co_return true;
  } catch (const std::exception& error) {
    logFailure(u"deleteRecord"_s, u"failed for "_s + key, error);
  }
  co_return false;
}

QCoro::Task<bool> CloudRecordConfigCacheImpl::clearAllRecords() {
  auto ready = _ensureInitialized();
  if (!co_await std::move(ready)) co_return false;
  try {
    auto clearing = _configBox->clear();
    co_await std::move(clearing);
    VnLogger::debug(u"[cloud_record_config_mgr][clearAllRecords] cleared"_s);
    co_return true;
  } catch (const std::exception& error) {
    logFailure(u"clearAllRecords"_s, u"failed"_s, error);
  }
  co_return false;
}

QCoro::Task<> CloudRecordConfigCacheImpl::close() {
  std::shared_ptr<KeyValueBox> box = std::exchange(_configBox, nullptr);
  _initialized = false;
  if (!box) co_return;
  try {
    auto closing = BoxStore::share().closeBox(box->name());
    co_await std::move(closing);
    VnLogger::debug(u"[cloud_record_config_mgr][close] closed"_s);
  } catch (const std::exception& error) {
    logFailure(u"close"_s, u"failed"_s, error);
  }
}
