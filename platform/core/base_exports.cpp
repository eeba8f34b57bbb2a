// The core's functions that belong to no plug-in: text encryption, its key, one-time codes,
// display resolutions and the local attribute table. Texts handed back are kept per calling
// thread until that thread's next call of a text-returning function; the app never frees them.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <cctype>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "call_log.h"
#include "standin_calls.h"
#include "standin_export.h"
#include "vn_core_link_types.h"

using vn::core_standin::CallLog;
using vn::core_standin::calls::logCall;
using vn::core_standin::calls::num;
using vn::core_standin::calls::scripted;

namespace {

thread_local QByteArray tlsBaseText;

const char* keepBaseText(const QByteArray& text) {
  tlsBaseText = text;
  return tlsBaseText.constData();
}

// The key stream of a flag and factor: the same pair always gives the same stream, so Decrypt
// undoes Encrypt exactly when both are called with the same pair.
QByteArray baseKeyStream(uint8_t flag, const char* factor, qsizetype length) {
  QByteArray stream;
  QByteArray seed = QByteArray(1, char(flag)) + (factor == nullptr ? QByteArray("\x01null") : QByteArray(factor));
  while (stream.size() < length) {
    seed = QCryptographicHash::hash(seed, QCryptographicHash::Sha256);
    stream += seed;
  }
  return stream.left(length);
}

QByteArray baseTransform(const QByteArray& data, uint8_t flag, const char* factor) {
  const QByteArray key = baseKeyStream(flag, factor, data.size());
  QByteArray out(data.size(), '\0');
  for (qsizetype i = 0; i < data.size(); ++i) {
    out[i] = char(data[i] ^ key[i]);
  }
  return out;
}

// A scripted text (or null) wins over the computed one; undefined means compute.
const char* baseScriptedOr(const char* fn, const QByteArray& computed, bool computedIsNull,
                           QJsonValue* logged) {
  const QJsonValue value = scripted(fn);
  if (value.isNull() || (value.isUndefined() && computedIsNull)) {
    *logged = QJsonValue::Null;
    return nullptr;
  }
  const QByteArray text = value.isString() ? value.toString().toUtf8() : computed;
  *logged = QString::fromUtf8(text);
  return keepBaseText(text);
}

struct BaseAttributeRecord {
  VN_PropertyParam_ record;
  QByteArray text;
};

}  // namespace

VN_STANDIN_EXPORT const char* Encrypt(const char* text, const char* factor, uint8_t flag) {
  const QByteArray plain = text == nullptr ? QByteArray() : QByteArray(text);
  QJsonValue ret;
  const char* result =
      baseScriptedOr("Encrypt", baseTransform(plain, flag, factor).toHex(), text == nullptr, &ret);
  // The text may be a password and the factor is key material; the result undoes to the text.
  logCall("Encrypt", QJsonArray{CallLog::secretText(text), CallLog::secretText(factor), num(flag)},
          CallLog::secretValue(ret));
  return result;
}

VN_STANDIN_EXPORT const char* Decrypt(const char* text, const char* factor, uint8_t flag) {
  const QByteArray hex = text == nullptr ? QByteArray() : QByteArray(text);
  bool validHex = text != nullptr && hex.size() % 2 == 0;
  for (char c : hex) {
    validHex = validHex && std::isxdigit(static_cast<unsigned char>(c));
  }
  const QByteArray plain = validHex ? baseTransform(QByteArray::fromHex(hex), flag, factor) : QByteArray();
  QJsonValue ret;
  const char* result = baseScriptedOr("Decrypt", plain, !validHex, &ret);
  logCall("Decrypt", QJsonArray{CallLog::secretText(text), CallLog::secretText(factor), num(flag)},
          CallLog::secretValue(ret));
  return result;
}

// The inputs are copied; callers may free theirs as soon as the call returns.
VN_STANDIN_EXPORT void init_encry_key(const char* mac, const char* disk, const char* cpuid) {
  logCall("init_encry_key", QJsonArray{CallLog::text(mac), CallLog::text(disk), CallLog::text(cpuid)});
}

VN_STANDIN_EXPORT const char* get_2fa_code(const char* seed, int32_t ttl, int64_t lastTime,
                                           int64_t nowTime) {
  const QByteArray material = (seed == nullptr ? QByteArray() : QByteArray(seed)) + '|' +
                              QByteArray::number(ttl) + '|' + QByteArray::number(lastTime) + '|' +
                              QByteArray::number(nowTime);
  const QByteArray digest = QCryptographicHash::hash(material, QCryptographicHash::Sha256);
  quint32 value = 0;
  std::memcpy(&value, digest.constData(), sizeof value);
  const QByteArray code = QByteArray::number(value % 1000000).rightJustified(6, '0');
  QJsonValue ret;
  const char* result = baseScriptedOr("get_2fa_code", code, false, &ret);
  logCall("get_2fa_code",
          QJsonArray{CallLog::secretText(seed), num(ttl), num(lastTime), num(nowTime)},
          CallLog::secretValue(ret));
  return result;
}

VN_STANDIN_EXPORT const char* get_resolutions(uint8_t flag) {
  QJsonValue ret;
  const char* result = baseScriptedOr("get_resolutions", "1920x1080;1280x720", false, &ret);
  logCall("get_resolutions", QJsonArray{num(flag)}, ret);
  return result;
}

VN_STANDIN_EXPORT void open_windows_resolution_wnd() {
  logCall("open_windows_resolution_wnd", QJsonArray{});
}

// Index 0: the MAC text (tag 6); 4: the microphone count (tag 0, scriptable, null when scripted
// null); anything else, 7 included, has no record. Records stay the stand-in's for good.
VN_STANDIN_EXPORT VN_PropertyParam_* GetAttributeByIndex(uint32_t index) {
  static std::mutex recordsMutex;
  static std::deque<std::unique_ptr<BaseAttributeRecord>> records;
  VN_PropertyParam_* result = nullptr;
  QJsonValue logged = QJsonValue::Null;
  const QJsonValue value = scripted("GetAttributeByIndex");
  if (index == 0 && !value.isNull()) {
    auto kept = std::make_unique<BaseAttributeRecord>();
    kept->text = value.isString() ? value.toString().toUtf8() : QByteArray("02:00:5e:10:00:01");
    kept->record.type = 6;
    kept->record.data.asText = kept->text.constData();
    logged = QJsonObject{{QStringLiteral("type"), 6}, {QStringLiteral("text"), QString::fromUtf8(kept->text)}};
    const std::lock_guard lock(recordsMutex);
    records.push_back(std::move(kept));
    result = &records.back()->record;
  } else if (index == 4 && !value.isNull()) {
    auto kept = std::make_unique<BaseAttributeRecord>();
    kept->record.type = 0;
    kept->record.data.asInt64 = 0;
    kept->record.data.asInt32 = static_cast<int32_t>(value.toInteger(1));
    logged = QJsonObject{{QStringLiteral("type"), 0}, {QStringLiteral("value"), kept->record.data.asInt32}};
    const std::lock_guard lock(recordsMutex);
    records.push_back(std::move(kept));
    result = &records.back()->record;
  }
  logCall("GetAttributeByIndex", QJsonArray{num(index)}, logged);
  return result;
}
