/*
 * Stands in for three home-page service interfaces: calls are noted in public lists and answers
 * come from public fields that a test sets beforehand. The history recorder looks hosts up in
 * `starred`, which star() fills and an accepted removeFastCode() empties, so a later lookup sees
 * the removal. The add-device handler and the connect recorder run their callbacks before their
 * tasks finish, so what a callback does is already in place when the awaiting code goes on.
 * historyEntry() builds matching input records.
 */
#pragma once

// Records what the history panels reach outside the home page, with partner-ID hosts the test
// sets, a scripted add-device answer and a connect check that always lets the connect go on.
#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include "home_common_state_mixin.h"
#include "home_history_services.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

class RecordingHistoryServices final : public HomeHistoryServices {
 public:
  // Keys are "k" plus the fastcode: a host starred as "123" is found under "k123", not "123". An
  // unknown key gives a null pointer.
  std::shared_ptr<VNHost> fastcodeGroupGetHost(const QString& key) override { return starred.value(key); }
  QList<std::shared_ptr<VNHost>> fastcodeHosts() override { return listed; }
  // The call is logged before the answer is applied, so a refused removal shows up in `calls` too,
  // while its host stays in `starred`.
  QCoro::Task<bool> removeFastCode(QString fastcode, QString remoteId) override {
    calls << u"removeFastCode(%1,%2)"_s.arg(fastcode, remoteId);
    // The host leaves the cache once the server deleted it.
    if (removeAnswer) starred.remove(u"k"_s + fastcode);
    co_return removeAnswer;
  }
  // Has three outcomes: `realDelete` hands over to the base class, otherwise `deleteAnswer` either
  // runs `onSuccess` before returning or drops it without a word.
  void deleteHost(QWidget* context, std::shared_ptr<VNHost> host, std::function<void()> onSuccess) override {
    // Must come before the base call, which moves `host` away. A null host is logged as
    // "deleteHost()".
    calls << u"deleteHost(%1)"_s.arg(host ? host->fastcode() : QString());
    // The host list's own deletion, its question included.
    if (realDelete) {
      HomeHistoryServices::deleteHost(context, std::move(host), std::move(onSuccess));
      return;
    }
    if (deleteAnswer && onSuccess) onSuccess();
  }
  void pushAddDevicePage(QWidget*, QVariantMap arguments) override { pushed << arguments; }
  QCoro::Task<> setFastcodeHistroy(HomeViewModel&, HistoryRecordInfo entry, HistoryRecordType type) override {
    calls << u"setFastcodeHistroy(%1,%2,%3)"_s.arg(entry.sFastCode).arg(entry.sortTimestamp).arg(static_cast<int>(type));
    co_return;
  }
  QCoro::Task<> removeFastcodeHistroy(HomeViewModel&, HistoryRecordInfo entry) override {
    calls << u"removeFastcodeHistroy(%1)"_s.arg(entry.sFastCode);
    co_return;
  }
  bool advertMessage() override { return adverts; }
  bool checkPlugin(PluginType type) override {
    calls << u"checkPlugin(%1)"_s.arg(static_cast<int>(type));
    return pluginSupported;
  }
  qint64 nowMs() override { return now; }
  void track(const QString& action, const QString& value) override { tracks << action + u" | "_s + value; }
  void info(const QString& line) override { lines << line; }

  // Starring the same fastcode again replaces the earlier host. `listed` is separate and has to be
  // filled by the test itself.
  void star(const QString& fastcode, const QString& remoteId = u"r1"_s) {
    auto host = VNHost::fromRecentFastCodeJson(fastcode, QCborMap{{u"remote_id"_s, remoteId}});
    starred.insert(u"k"_s + fastcode, host);
  }

  QHash<QString, std::shared_ptr<VNHost>> starred;
  QList<std::shared_ptr<VNHost>> listed;
  bool removeAnswer = true;
  bool deleteAnswer = true;
  bool realDelete = false;
  bool adverts = true;
  bool pluginSupported = true;
  // A fixed clock in milliseconds keeps time-dependent results the same from run to run; a test
  // moves time by assigning it.
  qint64 now = 1'700'000'000'000;
  QStringList calls;
  QStringList tracks;
  QStringList lines;
  QList<QVariantMap> pushed;
};

class RecordingAddFastcodeHandler final : public AddFastcodeHandler {
 public:
  // Attempts are recorded whatever the answer, so failed ones count in `models` as well.
  QCoro::Task<RequestStatus> handleAddFastCode(QWidget*, FsModel model) override {
    models << model;
    // The handler puts the added partner into the host cache.
    if (answer == RequestStatus::success && onAdded) onAdded(model.fastCode);
    co_return answer;
  }
  std::function<void(const QString&)> onAdded;
  RequestStatus answer = RequestStatus::success;
  QList<FsModel> models;
};

class RecordingConnectServices final : public HomeConnectServices {
 public:
  // The check is logged before `proceed` runs, so an "open(...)" entry made by the callback
  // follows it in `calls`.
  QCoro::Task<> singleStatusConnectCheck(QWidget*, std::function<void()> proceed) override {
    calls << u"singleStatusConnectCheck"_s;
    if (proceed) proceed();
    co_return;
  }
  QList<std::shared_ptr<VNHost>> fastcodeHosts() override { return {}; }
  void openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type, const QString& visitCode) override {
    calls << u"open(%1,%2,%3)"_s.arg(host ? host->fastcode() : QString()).arg(static_cast<int>(type)).arg(visitCode);
  }
  void track(const QString&, const QString&) override {}
  void info(const QString&) override {}
  QStringList calls;
};

// The entry is visible and has plugin type 1; fields not set here keep the defaults of
// HistoryRecordInfo.
inline HistoryRecordInfo historyEntry(const QString& fastcode, const QString& remark = {}, qint64 sortTimestamp = -1) {
  HistoryRecordInfo entry;
  entry.sFastCode = fastcode;
  entry.sRemark = remark;
  entry.bShow = true;
  entry.sortTimestamp = sortTimestamp;
  entry.nPluginType = 1;
  return entry;
}
