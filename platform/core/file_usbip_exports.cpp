// The file feature's and USB-over-IP functions. Local folders are listed from the disk, remote
// ones from the host's folder (FileListings), unless a script answers. The unmap answer comes
// from a core thread. The file functions may be called from several threads at once; a "hold" scenario rule on one of them keeps the
// call from returning until released, and listing texts and transfer records stay valid per
// calling thread until that thread's next call of the same function.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "call_log.h"
#include "core_poster.h"
#include "file_listings.h"
#include "file_operations.h"
#include "file_transfers.h"
#include "scenario_rules.h"
#include "standin_calls.h"
#include "standin_core.h"
#include "standin_export.h"
#include "standin_records.h"
#include "vn_core_link_types.h"
#include "vn_feature_records.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_standin::CallLog;
using vn::core_standin::FileListings;
using vn::core_standin::FileOperations;
using vn::core_standin::FileTransfers;
using vn::core_standin::StandinRecords;
using vn::core_standin::calls::answer;
using vn::core_standin::calls::logCall;
using vn::core_standin::calls::num;
using vn::core_standin::calls::scripted;

namespace {

thread_local QByteArray tlsFileListing;
thread_local QByteArray tlsRemoteFileListing;
thread_local VN_Transfer_Info_ tlsTransferInfo;

void holdWhenRuled(const char* fn, uint32_t id) {
  vn::core_standin::ScenarioRules& rules = vn::core_standin::ScenarioRules::instance();
  const std::optional<vn::core_standin::ScenarioRule> rule = rules.match(QString::fromLatin1(fn), 0, id);
  if (!rule || !rule->hold) return;
  // Logged once the wait counts, so that a test knows it may release the call.
  rules.waitForRelease([fn, id] { logCall("hold", {QString::fromLatin1(fn), num(id)}); });
}

const char* keepListing(QByteArray& slot, const QByteArray& json) {
  slot = json;
  return slot.constData();
}

QString utf8(const char* text) { return text == nullptr ? QString() : QString::fromUtf8(text); }

std::optional<qint64> ruledAnswer(const char* fn) {
  const QJsonValue value = scripted(fn);
  if (value.isUndefined()) return std::nullopt;
  return value.toInteger();
}

// A scripted answer wins; otherwise the transfer is queued for real, and a refusal is logged.
int32_t addTransfer(const char* fn, uint32_t id, bool upload, const char* source, const char* target) {
  const QJsonArray args{num(id), CallLog::text(source), CallLog::text(target)};
  if (const std::optional<qint64> ruled = ruledAnswer(fn)) {
    logCall(fn, args, *ruled);
    return static_cast<int32_t>(*ruled);
  }
  QString why;
  FileTransfers& transfers = FileTransfers::instance();
  const int32_t ret = upload ? transfers.addUpload(id, utf8(source), utf8(target), &why)
                             : transfers.addDownload(id, utf8(source), utf8(target), &why);
  logCall(fn, args, ret);
  if (ret != 0) logCall("file_transfer_refused", {QString::fromLatin1(fn), why});
  return ret;
}

QJsonValue defaultFileProperty(int32_t prop) {
  if (prop == 0) return u"{\"isP2p\":true,\"isUdp\":true}"_s;
  if (prop == 1) return u"{\"protocol\":3,\"protocolType\":2}"_s;
  return QJsonValue::Null;
}


// A scripted answer wins (an object or a text; null for no folder); otherwise the listing of this
// PC's disk, or of the host's folder, in the core's entry form.
const char* fileListingAnswer(const char* fn, QByteArray& slot, const QJsonArray& args,
                              const std::function<std::optional<QByteArray>()>& real) {
  const QJsonValue value = scripted(fn);
  std::optional<QByteArray> json;
  if (value.isObject()) {
    json = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
  } else if (value.isString()) {
    json = value.toString().toUtf8();
  } else if (value.isUndefined()) {
    json = real();
  }
  if (!json) {
    logCall(fn, args, QJsonValue::Null);
    return nullptr;
  }
  logCall(fn, args, QString::fromUtf8(*json));
  return keepListing(slot, *json);
}

}  // namespace

VN_STANDIN_EXPORT const char* control_file_enum_localfile(uint32_t id, const char* path, uint8_t sub) {
  holdWhenRuled("control_file_enum_localfile", id);
  const QString asked = utf8(path);
  return fileListingAnswer("control_file_enum_localfile", tlsFileListing, {num(id), CallLog::text(path), num(sub)},
                           [&] { return path == nullptr ? std::nullopt : FileListings::local(asked, sub != 0); });
}

VN_STANDIN_EXPORT const char* control_file_enum_remotefile(uint32_t id, const char* path, uint8_t sub) {
  holdWhenRuled("control_file_enum_remotefile", id);
  const QString asked = utf8(path);
  return fileListingAnswer("control_file_enum_remotefile", tlsRemoteFileListing,
                           {num(id), CallLog::text(path), num(sub)},
                           [&] { return path == nullptr ? std::nullopt : FileListings::remote(id, asked, sub != 0); });
}

VN_STANDIN_EXPORT int32_t control_file_operate_file(uint32_t id, int32_t op, int count, const char* first,
                                                    const char* second) {
  holdWhenRuled("control_file_operate_file", id);
  const QJsonArray args{num(id), num(op), num(count), CallLog::text(first), CallLog::text(second)};
  if (const std::optional<qint64> ruled = ruledAnswer("control_file_operate_file")) {
    logCall("control_file_operate_file", args, *ruled);
    return static_cast<int32_t>(*ruled);
  }
  std::optional<int32_t> real = FileTransfers::instance().operateFile(id, op, utf8(first));
  if (!real) real = FileOperations::operate(id, op, utf8(first), utf8(second));
  if (!real) return static_cast<int32_t>(answer("control_file_operate_file", args));
  logCall("control_file_operate_file", args, *real);
  return *real;
}
VN_STANDIN_EXPORT int32_t control_file_operate_queue(uint32_t id, int32_t op, int hasPath, const char* path) {
  holdWhenRuled("control_file_operate_queue", id);
  const QJsonArray args{num(id), num(op), num(hasPath), CallLog::text(path)};
  const std::optional<qint64> ruled = ruledAnswer("control_file_operate_queue");
  const int32_t ret = ruled ? static_cast<int32_t>(*ruled) : FileTransfers::instance().operateQueue(id, op, utf8(path));
  logCall("control_file_operate_queue", args, ret);
  return ret;
}
VN_STANDIN_EXPORT int32_t control_file_add_update_file(uint32_t id, const char* local, const char* remote) {
  holdWhenRuled("control_file_add_update_file", id);
  return addTransfer("control_file_add_update_file", id, true, local, remote);
}
VN_STANDIN_EXPORT int32_t control_file_add_download_file(uint32_t id, const char* remote, const char* local) {
  holdWhenRuled("control_file_add_download_file", id);
  return addTransfer("control_file_add_download_file", id, false, remote, local);
}
// Scripted [done, total] gives a record kept per thread; otherwise the real transfer's figures,
// none while nothing moves.
VN_STANDIN_EXPORT VN_Transfer_Info_* control_file_get_file_transferstate(uint32_t id) {
  holdWhenRuled("control_file_get_file_transferstate", id);
  const QJsonValue value = scripted("control_file_get_file_transferstate");
  VN_Transfer_Info_* result = nullptr;
  QJsonValue logged = value;
  if (value.isArray()) {
    tlsTransferInfo.transferred = value.toArray().at(0).toInteger();
    tlsTransferInfo.total = value.toArray().at(1).toInteger();
    result = &tlsTransferInfo;
  } else if (value.isUndefined()) {
    int64_t done = 0;
    int64_t total = 0;
    if (FileTransfers::instance().transferState(id, &done, &total)) {
      tlsTransferInfo.transferred = done;
      tlsTransferInfo.total = total;
      result = &tlsTransferInfo;
      logged = QJsonArray{static_cast<qint64>(done), static_cast<qint64>(total)};
    }
  }
  logCall("control_file_get_file_transferstate", {num(id)}, result == nullptr ? QJsonValue::Null : logged);
  return result;
}
VN_STANDIN_EXPORT uint64_t control_file_get_total_queuesize(uint32_t id) {
  holdWhenRuled("control_file_get_total_queuesize", id);
  return static_cast<uint64_t>(answer("control_file_get_total_queuesize", {num(id)}));
}
VN_STANDIN_EXPORT uint32_t control_file_get_count(uint32_t id) {
  holdWhenRuled("control_file_get_count", id);
  return static_cast<uint32_t>(answer("control_file_get_count", {num(id)}));
}
VN_STANDIN_EXPORT void control_file_set_speed_limit(uint32_t id, uint32_t limit) {
  logCall("control_file_set_speed_limit", {num(id), num(limit)});
}
VN_STANDIN_EXPORT void control_file_enable_speed_limit(uint32_t id, uint8_t enable) {
  logCall("control_file_enable_speed_limit", {num(id), num(enable)});
}
// A scripted text becomes a tag-6 record; unscripted, the link type (0) and the link details (1)
// of a direct UDP link, no other property.
VN_STANDIN_EXPORT void* control_file_get_property(uint32_t id, int32_t prop) {
  QJsonValue value = scripted("control_file_get_property");
  if (value.isUndefined()) value = defaultFileProperty(prop);
  void* record = value.isString() ? StandinRecords::instance().makeTextProperty(value.toString().toUtf8())
                                  : nullptr;
  logCall("control_file_get_property", {num(id), num(prop)}, CallLog::pointer(record));
  return record;
}

// USB over IP.
namespace {

// With VN_STANDIN_USBIP_AUTO set (the demo stack sets it) the USB feature answers as the core
// does: a device status event of the plug-in some time after a request, and while a device is
// mapped its traffic counters once a second.
bool usbipAuto() { return !qEnvironmentVariableIsEmpty("VN_STANDIN_USBIP_AUTO"); }

QJsonObject usbipPost(uint32_t id, int type, int status, const QString& text) {
  return QJsonObject{{u"cmd"_s, u"post"_s},
                     {u"header"_s, QJsonObject{{u"scope"_s, 6},
                                               {u"type"_s, type},
                                               {u"id"_s, static_cast<qint64>(id)},
                                               {u"reserved"_s, 0},
                                               {u"args"_s, QJsonArray{QJsonObject{{u"h"_s, status}, {u"l"_s, 0}}}}}},
                     {u"payload"_s, QJsonArray{QJsonObject{{u"text"_s, text}}}}};
}
QJsonObject usbipStatusPost(uint32_t id, const QString& busId, int status) { return usbipPost(id, 1, status, busId); }

// What the automatic USB feature does: per bus id the outcome of a map request ("mapped", "error"
// or "silent" for no answer), the delay of an unmap's answer, and the devices it counts traffic
// for. Set through the control command {"cmd":"usbip", "busid", "outcome"} or
// {"cmd":"usbip", "unmap_delay_ms"}.
class UsbipAutoFeature final {
 public:
  static UsbipAutoFeature& instance() {
    static UsbipAutoFeature feature;
    return feature;
  }
  QString outcome(const QString& busId) {
    std::lock_guard lock(_mutex);
    return _outcomes.value(busId, u"mapped"_s);
  }
  int unmapDelayMs() {
    std::lock_guard lock(_mutex);
    return _unmapDelayMs;
  }
  QString handle(const QJsonObject& command) {
    std::lock_guard lock(_mutex);
    if (command.contains("unmap_delay_ms"_L1)) {
      _unmapDelayMs = static_cast<int>(std::clamp<qint64>(command.value("unmap_delay_ms"_L1).toInteger(), 0, 60000));
      return {};
    }
    const QString busId = command.value("busid"_L1).toString();
    const QString outcome = command.value("outcome"_L1).toString();
    if (busId.isEmpty() || (outcome != "mapped"_L1 && outcome != "error"_L1 && outcome != "silent"_L1)) {
      return u"usbip needs \"busid\" and \"outcome\" (mapped, error or silent), or \"unmap_delay_ms\""_s;
    }
    _outcomes.insert(busId, outcome);
    return {};
  }
  // From the mapped event on, the device's counters grow and are posted once a second.
  void startCounting(uint32_t id, const QString& busId) {
    std::lock_guard lock(_mutex);
    _counted.insert(busId, Counted{id, 0, 0, 0});
    if (_ticking) return;
    _ticking = true;
    std::thread([this] { tick(); }).detach();
  }
  void stopCounting(const QString& busId) {
    std::lock_guard lock(_mutex);
    _counted.remove(busId);
  }

 private:
  struct Counted {
    uint32_t id = 0;
    qint64 tick = 0;
    qint64 recv = 0;
    qint64 send = 0;
  };
  void tick() {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      QHash<uint32_t, QJsonArray> reports;
      {
        std::lock_guard lock(_mutex);
        for (auto it = _counted.begin(); it != _counted.end(); ++it) {
          Counted& counted = it.value();
          ++counted.tick;
          counted.recv += 1536;
          counted.send += 3072;
          reports[counted.id].append(QJsonObject{{u"busid"_s, it.key()},
                                                 {u"tick"_s, counted.tick},
                                                 {u"recv.count"_s, counted.tick * 4},
                                                 {u"recv.size"_s, counted.recv},
                                                 {u"send.count"_s, counted.tick * 8},
                                                 {u"send.size"_s, counted.send}});
        }
      }
      QList<QJsonObject> posts;
      for (auto it = reports.cbegin(); it != reports.cend(); ++it) {
        posts.append(usbipPost(it.key(), 3, 0, QString::fromUtf8(QJsonDocument(it.value()).toJson(QJsonDocument::Compact))));
      }
      if (!posts.isEmpty()) vn::core_standin::CorePoster::instance().queue(posts);
    }
  }

  std::mutex _mutex;
  QHash<QString, QString> _outcomes;
  QHash<QString, Counted> _counted;
  int _unmapDelayMs = 200;
  bool _ticking = false;
};

[[maybe_unused]] const bool kUsbipCommandRegistered = [] {
  vn::core_standin::extraCommands().insert(
      u"usbip"_s, [](const QJsonObject& command) { return UsbipAutoFeature::instance().handle(command); });
  return true;
}();

}  // namespace

VN_STANDIN_EXPORT int32_t control_usbip_map_device(uint32_t id, const char* device, uint8_t reconnect) {
  const auto ret = static_cast<int32_t>(
      answer("control_usbip_map_device", {num(id), CallLog::text(device), num(reconnect)}));
  if (ret == 0 && usbipAuto() && device != nullptr) {
    const QString busId = QJsonDocument::fromJson(QByteArray(device))
                              .object()
                              .value(u"Detail"_s)
                              .toObject()
                              .value(u"busid"_s)
                              .toString();
    UsbipAutoFeature& feature = UsbipAutoFeature::instance();
    const QString outcome = feature.outcome(busId);
    if (outcome == "mapped"_L1) {
      vn::core_standin::CorePoster::instance().queueTimed({{300, usbipStatusPost(id, busId, 3)}});
      feature.startCounting(id, busId);
    } else if (outcome == "error"_L1) {
      vn::core_standin::CorePoster::instance().queueTimed({{300, usbipStatusPost(id, busId, 6)}});
    }
  }
  return ret;
}
VN_STANDIN_EXPORT int32_t control_usbip_set_speed_limit(uint32_t id, uint32_t enable, uint32_t limit) {
  return static_cast<int32_t>(answer("control_usbip_set_speed_limit", {num(id), num(enable), num(limit)}));
}

// Scripted as a start code, or as {"ret", "callback": "once"|"twice"|"never"|"unknown",
// "result"}; by default the start succeeds and one answer with result 0 follows from a core thread.
VN_STANDIN_EXPORT int32_t control_usbip_unmap_device_async(uint32_t id, const char* busId, int32_t requestId,
                                                           VN_UsbipUnmapCallback_ callback) {
  const QJsonValue value = scripted("control_usbip_unmap_device_async");
  const QJsonObject plan = value.isObject() ? value.toObject() : QJsonObject{{u"ret"_s, value.toInteger(0)}};
  const auto ret = static_cast<int32_t>(plan.value(u"ret"_s).toInteger(0));
  const QString mode = plan.value(u"callback"_s).toString(u"once"_s);
  const auto result = static_cast<int32_t>(plan.value(u"result"_s).toInteger(0));
  logCall("control_usbip_unmap_device_async",
          {num(id), CallLog::text(busId), num(requestId), CallLog::pointer(reinterpret_cast<const void*>(callback))},
          ret);
  if (ret != 0 || mode == "never"_L1 || callback == nullptr) {
    return ret;
  }
  const int times = mode == "twice"_L1 ? 2 : 1;
  const int32_t answeredId = mode == "unknown"_L1 ? requestId + 1000 : requestId;
  const bool postNone = usbipAuto() && result == 0 && busId != nullptr;
  const QString unmapped = busId != nullptr ? QString::fromUtf8(busId) : QString();
  // The automatic feature answers after its unmap delay and counts the device no more.
  const int delayMs = usbipAuto() ? UsbipAutoFeature::instance().unmapDelayMs() : 5;
  if (postNone) UsbipAutoFeature::instance().stopCounting(unmapped);
  std::thread([callback, times, answeredId, result, postNone, unmapped, id, delayMs] {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    for (int i = 0; i < times; ++i) {
      callback(answeredId, result, "unmapped");
    }
    if (postNone) vn::core_standin::CorePoster::instance().queue({usbipStatusPost(id, unmapped, 0)});
  }).detach();
  return ret;
}
