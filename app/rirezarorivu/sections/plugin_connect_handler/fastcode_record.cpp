#include "fastcode_record.h"

#include <QtCore/QCborArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "fifo_async_mutex.h"
#include "ordered_json.h"
#include "pexa_map.h"
#include "pexa_safe_convert.h"
#include "service_config_file.h"
#include "time_source.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_core_link_base_interface.h"
#include "log_mask.h"
#include "vn_logger.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kSection = u"fastcode_info_record"_s;

FastcodeRecord::ConfigReader& reader() {
  static FastcodeRecord::ConfigReader read = [](const QString& key, const QString& section) {
    return getConfigFromService(key, section, QString());
  };
  return read;
}

FastcodeRecord::Decryptor& decryptor() {
  static FastcodeRecord::Decryptor decrypt = [](const QString& text) {
    return ExtensionEncryptOnString::decrypt(text, false, std::nullopt);
  };
  return decrypt;
}

FastcodeRecord::ConfigWriter fcDefaultWriter() {
  return [](const QString& key, const QString& section, const QString& value) {
    return setConfigToService(key, section, value);
  };
}
FastcodeRecord::Encryptor fcDefaultEncryptor() {
  return [](const QString& clear) { return ExtensionEncryptOnString::encrypt(clear, false, std::nullopt); };
}
FastcodeRecord::AccountName fcDefaultAccount() {
  return [] {
    VNAccountMgr& mgr = VNAccountMgr::share();
    const auto account = mgr.currentAccount();
    return account && mgr.isLoginSuccess() ? account->name() : QString();
  };
}

FastcodeRecord::ConfigWriter& fcWriter() {
  static FastcodeRecord::ConfigWriter write = fcDefaultWriter();
  return write;
}
FastcodeRecord::Encryptor& fcEncryptor() {
  static FastcodeRecord::Encryptor encrypt = fcDefaultEncryptor();
  return encrypt;
}
FastcodeRecord::AccountName& fcAccountName() {
  static FastcodeRecord::AccountName name = fcDefaultAccount();
  return name;
}

// One lock per section and key: a read-change-write of a value starts once the previous one of
// the same value has written, so two writers close together cannot drop each other's change.
QCoro::Task<std::pair<std::shared_ptr<FifoAsyncMutex>, FifoAsyncMutex::Guard>> fcLockValue(const QString& section,
                                                                                        const QString& key) {
  static QHash<QString, std::shared_ptr<FifoAsyncMutex>> locks;
  std::shared_ptr<FifoAsyncMutex>& slot = locks[section + u'\n' + key];
  if (!slot) slot = std::make_shared<FifoAsyncMutex>();
  std::shared_ptr<FifoAsyncMutex> mutex = slot;
  FifoAsyncMutex::Guard guard = co_await mutex->lock();
  co_return std::make_pair(std::move(mutex), std::move(guard));
}

QString fcEncodeJson(const QCborValue& value) {
  return QString::fromLatin1(vn::tool::orderedJson(value).toBase64());
}

void fcWriteCodeRecord(const QString& fastcode, const FastcodeInfoRecord& record) {
  if (!FastcodeRecord::_setRecordData(fastcode, FastcodeRecord::kCodeSection, fcEncodeJson(record.toJson()))) {
    throw std::runtime_error("the code record was not written");
  }
}

std::optional<FastcodeInfoRecord> fcReadCodeRecord(const QString& fastcode) {
  const std::optional<QCborMap> map = FastcodeRecord::_getFastcodeInfoRecord(fastcode);
  if (!map) return std::nullopt;
  return FastcodeInfoRecord::fromJson(*map);
}

QString textOf(const QCborMap& map, const QString& key) {
  const QCborValue value = map.value(key);
  return value.isString() ? value.toString() : QString();
}

}  // namespace

void FastcodeRecord::setSources(ConfigReader configReader, Decryptor decrypt) {
  reader() = configReader ? std::move(configReader) : [](const QString& key, const QString& section) {
    return getConfigFromService(key, section, QString());
  };
  decryptor() = decrypt ? std::move(decrypt) : [](const QString& text) {
    return ExtensionEncryptOnString::decrypt(text, false, std::nullopt);
  };
}

QString FastcodeRecord::_getRecordData(const QString& fastcode) { return _getRecordData(fastcode, kSection); }

namespace {

// The history section is kept by account name, which a log line carries only masked.
QString recordKeyForLog(const QString& key, const QString& section) {
  return section == FastcodeRecord::kHistorySection ? vn::tool::maskAccountName(key) : key;
}

}  // namespace

QString FastcodeRecord::_getRecordData(const QString& key, const QString& section) {
  try {
    return reader()(key, section);
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [_getRecordData] section: "_s + section +
                    u", name: "_s + recordKeyForLog(key, section) + u", err: "_s +
                    windowErrorText(std::current_exception()));
  }
  return {};
}

std::optional<QCborMap> FastcodeRecord::_getFastcodeInfoRecord(const QString& fastcode) {
  const QString data = _getRecordData(fastcode);
  if (data.isEmpty()) return std::nullopt;
  try {
    const QByteArray bytes = data.toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw std::invalid_argument("the record is not Base64");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError) {
      throw std::invalid_argument(error.errorString().toStdString());
    }
    if (!document.isObject()) return std::nullopt;
    return QCborMap::fromJsonObject(document.object());
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [_getFastcodeInfoRecord] fastcode: "_s + fastcode +
                    u", err: "_s + windowErrorText(std::current_exception()));
  }
  return std::nullopt;
}

QString FastcodeRecord::getVerifyCode(const QString& account, const QString& fastcode) {
  const std::optional<QCborMap> record = _getFastcodeInfoRecord(fastcode);
  if (!record) return {};
  const bool usePwd = record->value(u"bUsePwd"_s).isBool() && record->value(u"bUsePwd"_s).toBool();
  const QString saved = textOf(*record, u"sVerifyCode"_s);
  if (!usePwd || saved.isEmpty()) return {};
  try {
    QString result = textOf(*record, u"sAccount"_s) == account ? decryptor()(saved) : QString();
    const QCborMap perAccount = record->value(u"extend"_s).toMap().value(account).toMap();
    const QString extended = textOf(perAccount, u"sVerifyCode"_s);
    if (!extended.isEmpty()) result = decryptor()(extended);
    return result;
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [getVerifyCode] account: "_s + vn::tool::maskAccountName(account) +
                    u", fastcode: "_s + fastcode + u", err: "_s +
                    windowErrorText(std::current_exception()));
  }
  return {};
}

namespace {
HistoryRecordInfo fcHistoryFromJson(const QJsonObject& json);
}  // namespace

// --- the records --------------------------------------------------------------------------------

HistoryRecordInfo HistoryRecordInfo::fromJson(const QCborMap& json) { return fcHistoryFromJson(json.toJsonObject()); }

QCborMap HistoryRecordInfo::toJson() const {
  QCborMap map;
  map.insert(u"nPluginType"_s, nPluginType);
  map.insert(u"sFastCode"_s, sFastCode);
  map.insert(u"sRemark"_s, sRemark);
  map.insert(u"bShow"_s, bShow);
  map.insert(u"nControlCount"_s, nControlCount);
  map.insert(u"uInsertTimestamp"_s, uInsertTimestamp);
  map.insert(u"isStarred"_s, isStarred);
  map.insert(u"sortTimestamp"_s, sortTimestamp);
  return map;
}

FastcodeInfoRecord FastcodeInfoRecord::fromJson(const QCborMap& json) {
  const PexaMap map(json);
  FastcodeInfoRecord record;
  record.bUsePwd = map.safeBoolValue(u"bUsePwd"_s);
  record.sAccount = map.nullableStringValue(u"sAccount"_s).value_or(QString());
  record.sVerifyCode = map.nullableStringValue(u"sVerifyCode"_s).value_or(QString());
  const QCborValue extend = json.value(u"extend"_s);
  if (extend.isMap()) {
    QMap<QString, FastcodeInfoRecord> entries;
    const QCborMap nested = extend.toMap();
    for (auto it = nested.constBegin(); it != nested.constEnd(); ++it) {
      if (!it.key().isString() || !it.value().isMap()) continue;
      FastcodeInfoRecord entry = fromJson(it.value().toMap());
      entry.extend.reset();
      entries.insert(it.key().toString(), entry);
    }
    record.extend = entries;
  }
  return record;
}

QCborMap FastcodeInfoRecord::toJson() const {
  QCborMap map;
  map.insert(u"bUsePwd"_s, bUsePwd);
  map.insert(u"sAccount"_s, sAccount);
  map.insert(u"sVerifyCode"_s, sVerifyCode);
  if (extend && !extend->isEmpty()) {
    QCborMap nested;
    for (auto it = extend->constBegin(); it != extend->constEnd(); ++it) nested.insert(it.key(), it->toJson());
    map.insert(u"extend"_s, nested);
  }
  return map;
}

// --- the writers --------------------------------------------------------------------------------

void FastcodeRecord::setWriteSources(ConfigWriter configWriter, Encryptor encrypt, AccountName account) {
  fcWriter() = configWriter ? std::move(configWriter) : fcDefaultWriter();
  fcEncryptor() = encrypt ? std::move(encrypt) : fcDefaultEncryptor();
  fcAccountName() = account ? std::move(account) : fcDefaultAccount();
}

namespace {

// The history is the one value here that grows (an entry per partner ever controlled), so it is
// read and written without the general ordered-map detour; the readers keep the tolerant rules
// of HistoryRecordInfo::fromJson.
QString fcJsonText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {};
    case QJsonValue::Double: {
      const double number = value.toDouble();
      if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9e15) {
        return QString::number(static_cast<qint64>(number));
      }
      return QString::number(number, 'g', 17);
    }
    default: return vn::tool::textForm(QVariant::fromValue(QCborValue::fromJsonValue(value)));
  }
}

qint64 fcJsonInt(const QJsonValue& value, qint64 missing) {
  switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return missing;
    case QJsonValue::Double: {
      const double number = value.toDouble();
      return std::isfinite(number) ? static_cast<qint64>(std::trunc(number)) : 0;
    }
    case QJsonValue::String: return pexaSafeInt(QVariant(value.toString()));
    default: return 0;
  }
}

bool fcJsonBool(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool: return value.toBool();
    case QJsonValue::Double: return value.toDouble() > 0;
    case QJsonValue::String: return value.toString() == u"1"_s || value.toString() == u"true"_s;
    default: return false;
  }
}

HistoryRecordInfo fcHistoryFromJson(const QJsonObject& json) {
  HistoryRecordInfo record;
  record.nPluginType = fcJsonInt(json.value(u"nPluginType"_s), 0);
  record.sFastCode = fcJsonText(json.value(u"sFastCode"_s));
  record.sRemark = fcJsonText(json.value(u"sRemark"_s));
  record.bShow = fcJsonBool(json.value(u"bShow"_s));
  record.nControlCount = fcJsonInt(json.value(u"nControlCount"_s), 0);
  record.uInsertTimestamp = fcJsonInt(json.value(u"uInsertTimestamp"_s), 0);
  record.isStarred = fcJsonBool(json.value(u"isStarred"_s));
  record.sortTimestamp = fcJsonInt(json.value(u"sortTimestamp"_s), -1);
  record.visitCode = fcJsonText(json.value(u"sVerifyCode"_s));
  return record;
}

void fcAppendJsonString(QByteArray& out, const QString& text) {
  out.append('"');
  const QByteArray utf8 = text.toUtf8();
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        if (byte < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out.append("\\u00");
          out.append(kHex[byte >> 4]);
          out.append(kHex[byte & 0xF]);
        } else {
          out.append(c);
        }
    }
  }
  out.append('"');
}

void fcAppendHistoryEntry(QByteArray& out, const HistoryRecordInfo& record) {
  out.append("{\"nPluginType\":").append(QByteArray::number(record.nPluginType));
  out.append(",\"sFastCode\":");
  fcAppendJsonString(out, record.sFastCode);
  out.append(",\"sRemark\":");
  fcAppendJsonString(out, record.sRemark);
  out.append(",\"bShow\":").append(record.bShow ? "true" : "false");
  out.append(",\"nControlCount\":").append(QByteArray::number(record.nControlCount));
  out.append(",\"uInsertTimestamp\":").append(QByteArray::number(record.uInsertTimestamp));
  out.append(",\"isStarred\":").append(record.isStarred ? "true" : "false");
  out.append(",\"sortTimestamp\":").append(QByteArray::number(record.sortTimestamp));
  out.append('}');
}

}  // namespace

QString FastcodeRecord::encodeHistory(const QList<HistoryRecordInfo>& list) {
  QByteArray json;
  json.reserve(2 + list.size() * 192);
  json.append('[');
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i > 0) json.append(',');
    fcAppendHistoryEntry(json, list.at(i));
  }
  json.append(']');
  return QString::fromLatin1(json.toBase64());
}

QList<HistoryRecordInfo> FastcodeRecord::decodeHistory(const QString& value) {
  const auto decoded = QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) throw std::invalid_argument("the value is not Base64");
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
  if (error.error != QJsonParseError::NoError) throw std::invalid_argument(error.errorString().toStdString());
  QList<HistoryRecordInfo> list;
  if (!document.isArray()) return list;
  const QJsonArray array = document.array();
  list.reserve(array.size());
  for (const QJsonValue& element : array) {
    if (element.isObject()) list.append(fcHistoryFromJson(element.toObject()));
  }
  return list;
}

namespace {

// The stored history of `account`, unfiltered, without codes; decode failures are logged.
QList<HistoryRecordInfo> fcReadStoredHistory(const QString& account) {
  const QString value = FastcodeRecord::_getRecordData(account, FastcodeRecord::kHistorySection);
  if (value.isEmpty()) return {};
  try {
    return FastcodeRecord::decodeHistory(value);
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [getHistoryRecordList] decode error: "_s +
                    windowErrorText(std::current_exception()));
  }
  return {};
}

void fcWriteStoredHistory(const QString& account, const QList<HistoryRecordInfo>& list) {
  if (!FastcodeRecord::_setRecordData(account, FastcodeRecord::kHistorySection, FastcodeRecord::encodeHistory(list))) {
    throw std::runtime_error("the history was not written");
  }
}

}  // namespace

QCoro::Task<QList<HistoryRecordInfo>> FastcodeRecord::getHistoryRecordList(bool onlyShow, bool withCode) {
  QString account;
  try {
    account = fcAccountName()();
    if (account.isEmpty()) co_return {};
    QList<HistoryRecordInfo> list = fcReadStoredHistory(account);
    if (withCode) {
      for (HistoryRecordInfo& record : list) record.visitCode = getVerifyCode(account, record.sFastCode);
    }
    if (onlyShow) list.removeIf([](const HistoryRecordInfo& record) { return !record.bShow; });
    std::stable_sort(list.begin(), list.end(), [](const HistoryRecordInfo& a, const HistoryRecordInfo& b) {
      return a.sortTimestamp > b.sortTimestamp;
    });
    co_return list;
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [getHistoryRecordList] account: "_s + vn::tool::maskAccountName(account) + u", err: "_s +
                    windowErrorText(std::current_exception()));
  }
  co_return {};
}

QCoro::Task<bool> FastcodeRecord::setHistoryRecord(HistoryRecordInfo record, HistoryRecordType type) {
  QString account;
  try {
    account = fcAccountName()();
    if (account.isEmpty() || record.sFastCode.isEmpty()) co_return false;
    auto held = co_await fcLockValue(kHistorySection, account);
    QList<HistoryRecordInfo> list = fcReadStoredHistory(account);
    const QString visitCode = record.visitCode;
    const auto found = std::find_if(list.begin(), list.end(), [&](const HistoryRecordInfo& stored) {
      return stored.sFastCode == record.sFastCode;
    });
    HistoryRecordInfo entry;
    if (found == list.end()) {
      if (type != HistoryRecordType::remoteControl) co_return false;
      record.sortTimestamp = vn::toolkit::nowMs();
      list.append(record);
      entry = record;
    } else {
      switch (type) {
        case HistoryRecordType::remoteControl:
          found->bShow = true;
          found->nPluginType = record.nPluginType;
          found->sRemark = record.sRemark;
          found->nControlCount += 1;
          found->sortTimestamp = vn::toolkit::nowMs();
          break;
        case HistoryRecordType::listSet: found->sRemark = record.sRemark; break;
        case HistoryRecordType::recordSet: found->bShow = record.bShow; break;
        case HistoryRecordType::sortSet: found->sortTimestamp = record.sortTimestamp; break;
      }
      entry = *found;
    }
    if (type == HistoryRecordType::remoteControl) {
      list.removeIf([&](const HistoryRecordInfo& stored) { return stored.sFastCode == entry.sFastCode; });
      list.prepend(entry);
    }
    fcWriteStoredHistory(account, list);
    held.second.unlock();
    if (type == HistoryRecordType::remoteControl && !visitCode.isEmpty()) {
      setVerifyCode(account, entry.sFastCode, visitCode, true);
    } else if (type == HistoryRecordType::recordSet) {
      removeVerifyCode(account, entry.sFastCode);
    }
    co_return true;
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [setHistoryRecord] account: "_s + vn::tool::maskAccountName(account) + u", err: "_s +
                    windowErrorText(std::current_exception()));
  }
  co_return false;
}

QCoro::Task<> FastcodeRecord::setHistoryList(QList<HistoryRecordInfo> list) {
  QString account;
  try {
    account = fcAccountName()();
    if (account.isEmpty() || list.isEmpty()) co_return;
    auto held = co_await fcLockValue(kHistorySection, account);
    fcWriteStoredHistory(account, list);
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [setHistoryList] account: "_s + vn::tool::maskAccountName(account) + u", err: "_s +
                    windowErrorText(std::current_exception()));
  }
}

QCoro::Task<bool> FastcodeRecord::setHistoryRemarks(QHash<QString, QString> remarksByFastcode) {
  QString account;
  try {
    account = fcAccountName()();
    if (account.isEmpty() || remarksByFastcode.isEmpty()) co_return false;
    auto held = co_await fcLockValue(kHistorySection, account);
    QList<HistoryRecordInfo> list = fcReadStoredHistory(account);
    bool changed = false;
    for (HistoryRecordInfo& stored : list) {
      const auto remark = remarksByFastcode.constFind(stored.sFastCode);
      if (remark == remarksByFastcode.constEnd() || *remark == stored.sRemark) continue;
      stored.sRemark = *remark;
      changed = true;
    }
    if (!changed) co_return false;
    fcWriteStoredHistory(account, list);
    co_return true;
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [setHistoryList] account: "_s + vn::tool::maskAccountName(account) + u", err: "_s +
                    windowErrorText(std::current_exception()));
  }
  co_return false;
}

QCoro::Task<> FastcodeRecord::setVerifyCode(QString account, QString fastcode, QString code, bool force) {
  if (account.isEmpty()) co_return;
  try {
    auto held = co_await fcLockValue(kCodeSection, fastcode);
    std::optional<FastcodeInfoRecord> stored = fcReadCodeRecord(fastcode);
    const QString encrypted = fcEncryptor()(code);
    FastcodeInfoRecord record = stored ? *stored : _createNewFastcodeInfoRecord(account, encrypted);
    if (force || record.sAccount == account) {
      record.sAccount = account;
      record.sVerifyCode = encrypted;
    }
    if (!record.extend) record.extend.emplace();
    record.extend->insert(account, _createNewFastcodeInfoRecord(account, encrypted));
    fcWriteCodeRecord(fastcode, record);
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [setVerifyCode] account: "_s + vn::tool::maskAccountName(account) + u", fastcode: "_s +
                    fastcode + u", err: "_s + windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> FastcodeRecord::removeVerifyCode(QString account, QString fastcode) {
  try {
    auto held = co_await fcLockValue(kCodeSection, fastcode);
    std::optional<FastcodeInfoRecord> record = fcReadCodeRecord(fastcode);
    if (!record) co_return;
    if (record->sAccount == account) {
      record->sAccount.clear();
      record->sVerifyCode.clear();
    }
    if (record->extend) {
      record->extend->remove(account);
      if (record->extend->isEmpty()) record->extend.reset();
    }
    fcWriteCodeRecord(fastcode, *record);
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [removeVerifyCode] account: "_s + vn::tool::maskAccountName(account) + u", fastcode: "_s +
                    fastcode + u", err: "_s + windowErrorText(std::current_exception()));
  }
}

bool FastcodeRecord::_setRecordData(const QString& key, const QString& section, const QString& value) {
  try {
    if (fcWriter()(key, section, value)) return true;
    throw std::runtime_error("the service did not take the value");
  } catch (...) {
    VnLogger::error(u"[fastcode_history_record] [_setRecordData] section: "_s + section + u", name: "_s + recordKeyForLog(key, section) +
                    u", err: "_s + windowErrorText(std::current_exception()));
  }
  return false;
}

FastcodeInfoRecord FastcodeRecord::_createNewFastcodeInfoRecord(const QString& account, const QString& encryptedCode) {
  FastcodeInfoRecord record;
  record.bUsePwd = true;
  record.sAccount = account;
  record.sVerifyCode = encryptedCode;
  return record;
}
