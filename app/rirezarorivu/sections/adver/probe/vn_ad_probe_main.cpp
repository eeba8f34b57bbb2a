// vn_ad_probe: drives the choice of an ad from JSON-line commands on standard input and answers
// each with one JSON line on standard output. The counters, the last shown ads, the marketing
// block and the clock live in the probe, so a table of cases runs without windows or a back end.
//   {"cmd":"load","position":P,"userId":U,"answer":{"campaigns":[...]}}  the back end's answer
//   {"cmd":"clock","ms":T}                                               the wall clock
//   {"cmd":"counters","records":[{"cam_id":..,"type":..,"ad_id":..,...}]} counter records
//   {"cmd":"block","value":true}                                         the marketing block
//   {"cmd":"choose","position":P,"width":W,"height":H,"text":false}      one choice, counted
//   {"cmd":"click","adId":"71","position":P}                             a click
//   {"cmd":"read","adId":"71"}                                           a counter record
// Log lines go to standard error.
#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTextStream>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "ad_choice.h"
#include "advertisement_parse.h"
#include "manual_time_source.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct ProbeState {
  QHash<QString, QList<Campaign>> lists;  // by position
  QHash<QString, AdvertisementCache> counters;
  QHash<QString, AdvertisementCacheData> lastShown;  // by position
  QString userId;
  bool blocked = false;
};

QJsonObject fail(const QString& text) { return {{u"ok"_s, false}, {u"error"_s, text}}; }

std::optional<AdvertisementCache> recordOf(const QJsonObject& json) {
  return AdvertisementParse::parseAdvertisementCache(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

QJsonObject run(ProbeState& state, vn::toolkit::ManualTimeSource& clock, const QJsonObject& command) {
  const QString cmd = command.value(u"cmd"_s).toString();
  const QString position = command.value(u"position"_s).toString();
  if (cmd == u"load") {
    state.userId = command.value(u"userId"_s).toString();
    try {
      state.lists.insert(position, AdvertisementParse::parseCampaigns(
                                       command.value(u"answer"_s),
                                       {.userId = state.userId, .advertisementKey = position, .isFree = true}));
    } catch (const AdParseTypeError& error) {
      return fail(u"parse type error: "_s + error.message());
    }
    return {{u"ok"_s, true}, {u"campaigns"_s, int(state.lists.value(position).size())}};
  }
  if (cmd == u"clock") {
    clock.advance(qint64(command.value(u"ms"_s).toDouble()) - clock.nowMs());
    return {{u"ok"_s, true}, {u"ms"_s, clock.nowMs()}};
  }
  if (cmd == u"counters") {
    for (const QJsonValue& entry : command.value(u"records"_s).toArray()) {
      const std::optional<AdvertisementCache> record = recordOf(entry.toObject());
      if (!record) return fail(u"a counter record does not read"_s);
      state.counters.insert(record->ad_id.value_or(QString()), *record);
    }
    return {{u"ok"_s, true}};
  }
  if (cmd == u"block") {
    state.blocked = command.value(u"value"_s).toBool();
    return {{u"ok"_s, true}};
  }
  if (cmd == u"choose") {
    AdChoiceInput input{.campaigns = state.lists.value(position),
                        .width = command.value(u"width"_s).toInt(),
                        .height = command.value(u"height"_s).toInt(),
                        .positionKey = position,
                        .isTextAd = command.value(u"text"_s).toBool(),
                        .key = position + u'_' + state.userId,
                        .lastShown = state.lastShown.contains(position)
                                         ? std::optional(state.lastShown.value(position))
                                         : std::nullopt,
                        .marketingBlocked = state.blocked};
    AdChoiceCounters counters(state.counters);
    const auto chosen = AdvertisementFilter::getFilterData(input, counters);
    for (const QString& adId : counters.removals()) state.counters.remove(adId);
    for (const QString& adId : counters.resets()) {
      AdvertisementCache blank;
      blank.cam_id = 0;
      blank.view_num = 0;
      blank.click_num = 0;
      state.counters.insert(adId, blank);
    }
    if (!chosen || chosen->isEmpty()) return {{u"ok"_s, true}, {u"ad"_s, QJsonValue()}};
    const adver::AdvertisementInfo info = chosen->first();
    // The showing is counted as the window store counts it.
    const QString adId = QString::number(info.advertisementId);
    AdvertisementCache record = counters.find(adId, info.adType).value_or(AdvertisementCache{});
    record.cam_id = info.camId.value_or(0);
    record.type = info.adType;
    record.ad_id = adId;
    record.view_num = record.view_num.value_or(0) + 1;
    record.click_num = record.click_num.value_or(0);
    record.last_visit_time = clock.nowMs();
    state.counters.insert(adId, record);
    if (info.resetCache.value_or(false)) {
      AdvertisementCache blank;
      blank.cam_id = 0;
      blank.view_num = 0;
      blank.click_num = 0;
      state.counters.insert(adId, blank);
    }
    state.lastShown.insert(position, {.advertisementId = adId,
                                      .camId = info.camId ? QString::number(*info.camId) : QString()});
    return {{u"ok"_s, true}, {u"ad"_s, info.toJson()}};
  }
  if (cmd == u"click") {
    const QString adId = command.value(u"adId"_s).toString();
    AdvertisementCache record = AdChoiceCounters(state.counters).find(adId, position).value_or(AdvertisementCache{});
    if (!record.ad_id) {
      record.type = position;
      record.ad_id = adId;
      record.view_num = 0;
      record.last_visit_time = clock.nowMs();
      record.cam_id = 0;
    }
    record.click_num = record.click_num.value_or(0) + 1;
    state.counters.insert(adId, record);
    return {{u"ok"_s, true}};
  }
  if (cmd == u"read") {
    const QString adId = command.value(u"adId"_s).toString();
    const auto it = state.counters.constFind(adId);
    return {{u"ok"_s, true},
            {u"record"_s, it == state.counters.cend() ? QJsonValue() : QJsonValue(it->toJson())}};
  }
  return fail(u"unknown command: "_s + cmd);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scope(clock);
  ProbeState state;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    const QJsonObject answer = error.error != QJsonParseError::NoError || !document.isObject()
                                   ? fail(u"not a JSON object"_s)
                                   : run(state, *clock, document.object());
    std::cout << QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString() << std::endl;
  }
  return 0;
}
