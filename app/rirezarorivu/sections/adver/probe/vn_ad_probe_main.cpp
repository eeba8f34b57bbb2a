// vn_ad_probe: drives the choice of an ad and the display decisions of the ad data tool from
// JSON-line commands on standard input and answers each with one JSON line on standard output.
// The preferences and the clock live in the probe; the counters and the kept campaign lists live
// in the probe too, or, with --store <folder>, in the two ad boxes of that folder (as the main
// window keeps them), so a table of cases runs without windows or a back end.
//   {"cmd":"load","position":P,"userId":U,"answer":{"campaigns":[...]}}  the back end's answer
//   {"cmd":"clock","ms":T}                                               the wall clock
//   {"cmd":"counters","records":[{"cam_id":..,"type":..,"ad_id":..,...}]} counter records
//   {"cmd":"block","value":true}                                         the marketing block
//   {"cmd":"choose","position":P,"width":W,"height":H,"text":false}      one choice, counted
//   {"cmd":"click","adId":"71","position":P}                             a click
//   {"cmd":"read","adId":"71"}                                           a counter record
//   {"cmd":"pref","key":K}                                               a preference
//   {"cmd":"frequency","config":{...}}                                   the frequency configuration
//   {"cmd":"limit","position":P}                                         may the position load now
//   {"cmd":"request","position":P}   a session's load: refused when limited, else counted
//   {"cmd":"deadline","position":P}  "do not remind for 7 days"
//   {"cmd":"couldShow","position":P}                                     the deadline's answer
//   {"cmd":"fetch","position":P,"userId":U}  the position's campaigns from the back end, kept
//                                            as a fetch keeps them (an empty answer keeps nothing)
//   {"cmd":"fetch","frequency":true}         the frequency configuration from the back end
//   {"cmd":"link","ad":{...}}   where a click on the ad (AdvertisementInfo JSON) goes: the link
//                               with the click parameters and whether the browser may open it
// --host host:port names the back end of the fetches and --ca the PEM file of the only
// authority the probe trusts. Log lines go to standard error.
#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>

#include <qcoro/qcorotask.h>

#include <iostream>
#include <memory>
#include <string>

#include "ad_choice.h"
#include "ad_schedule_rules.h"
#include "ad_stores.h"
#include "advertisement_parse.h"
#include "advert_op_utils.h"
#include "advertisement_request.h"
#include "authority_file_trust.h"
#include "base_option.h"
#include "box_store.h"
#include "http_connection_client.h"
#include "pexa_http.h"
#include "vn_http_config.h"
#include "manual_time_source.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Where the counters and the kept lists are: the probe's memory or the ad boxes.
class AdKeeping {
 public:
  // Virtual because ProbeState owns the keeping through a pointer to this base, and deleting
  // BoxKeeping or MemoryKeeping that way needs it.
  virtual ~AdKeeping() = default;
  // Looks a record up by ad id together with type. The callers here pass a campaign's adver_type,
  // an ad's adType or the position name, so those three have to be the same text for a showing and
  // a later click to meet in one record.
  virtual std::optional<AdvertisementCache> find(const QString& adId, const QString& type) = 0;
  // For the "read" command, which names an ad but no position.
  virtual std::optional<AdvertisementCache> any(const QString& adId) = 0;
  virtual void put(const AdvertisementCache& record) = 0;
  // Leaves a zeroed record for the ad, where remove leaves none.
  virtual void putBlank(const QString& adId) = 0;
  virtual void remove(const QString& adId) = 0;
  virtual void keepList(const QString& key, const QList<Campaign>& campaigns) = 0;
  virtual QList<Campaign> list(const QString& key) = 0;
};

// Sets zero counts but neither type nor ad_id. The "click" command relies on that: it takes a
// record without ad_id as one it must fill in first.
AdvertisementCache blankRecord() {
  AdvertisementCache blank;
  blank.cam_id = 0;
  blank.view_num = 0;
  blank.click_num = 0;
  return blank;
}

class MemoryKeeping final : public AdKeeping {
 public:
  std::optional<AdvertisementCache> find(const QString& adId, const QString& type) override {
    // Wraps the hash in the walk's own counter class, so that the type is matched by the same rule
    // here as during a choice.
    return AdChoiceCounters(_counters).find(adId, type);
  }
  std::optional<AdvertisementCache> any(const QString& adId) override {
    const auto it = _counters.constFind(adId);
    // The type is not looked at, so a blanked record is found here too.
    return it == _counters.cend() ? std::nullopt : std::optional(*it);
  }
  // Keyed by ad id alone, so a second put for an ad replaces its record. The commands fill ad_id
  // before they come here; without one the record would land under the null string.
  void put(const AdvertisementCache& record) override { _counters.insert(record.ad_id.value_or(QString()), record); }
  void putBlank(const QString& adId) override { _counters.insert(adId, blankRecord()); }
  void remove(const QString& adId) override { _counters.remove(adId); }
  void keepList(const QString& key, const QList<Campaign>& campaigns) override { _lists.insert(key, campaigns); }
  // An unknown key gives an empty list, which a choice treats like a position without campaigns.
  QList<Campaign> list(const QString& key) override { return _lists.value(key); }

 private:
  QHash<QString, AdvertisementCache> _counters;
  QHash<QString, QList<Campaign>> _lists;
};

// The main window's own box operations, run to their end before the next command.
class BoxKeeping final : public AdKeeping {
 public:
  std::optional<AdvertisementCache> find(const QString& adId, const QString& type) override {
    return AdvertisementDbOpUtils::innerGetAdvertisementCache(adId, type);
  }
  std::optional<AdvertisementCache> any(const QString& adId) override {
    // The record names its own position; a blank one names none.
    for (const QString& type : _types) {
      // Tries the types one after the other, in the set's unspecified order. A record written to
      // the same folder by an earlier run is found only after a command of this run has brought up
      // its type, for example a "load" or a "choose" of its position.
      if (std::optional<AdvertisementCache> record = find(adId, type)) return record;
    }
    return std::nullopt;
  }
  void put(const AdvertisementCache& record) override {
    // Remembered before the write so that a later any() can ask for this type.
    if (record.type) _types.insert(*record.type);
    // Blocks until the write is done. Without the wait the next command could read the record as
    // it was before.
    QCoro::waitFor(AdvertisementDbOpUtils::innerInsertAdvertisementCache(record));
  }
  void putBlank(const QString& adId) override {
    QCoro::waitFor(AdvertisementDbOpUtils::innerResetAdvertisementCache(adId));
  }
  void remove(const QString& adId) override {
    AdvertisementDbOpUtils::innerDeleteAdvertisementCacheWithAdId(adId);
    // The delete above is not waited for as the other writes are; this one pass of the event loop
    // runs what is already queued before the command goes on.
    QCoreApplication::processEvents();
  }
  void keepList(const QString& key, const QList<Campaign>& campaigns) override {
    for (const Campaign& campaign : campaigns) _types.insert(campaign.adver_type);
    QCoro::waitFor(AdvertisementCampaignCache::innerCacheCampaignList(key, campaigns));
  }
  QList<Campaign> list(const QString& key) override {
    // A key without a kept list reads as an empty list, the same answer MemoryKeeping gives.
    QList<Campaign> campaigns = AdvertisementCampaignCache::innerGetCacheCampaignList(key).value_or(QList<Campaign>{});
    // Reading teaches the types as well, since a list may come from an earlier run whose put and
    // keepList calls this object did not see.
    for (const Campaign& campaign : campaigns) _types.insert(campaign.adver_type);
    return campaigns;
  }

 private:
  // The types seen by put, keepList and list in this run. It starts empty and is not stored in the
  // folder.
  QSet<QString> _types;
};

// What one command leaves for the next. userId is set by "load" and by a campaign "fetch" and goes
// into the keys of the kept list, the last shown ad, the marketing block and the deadline, so one
// of those two commands has to come before the commands that use these keys.
struct ProbeState {
  std::unique_ptr<AdKeeping> keeping;
  QHash<QString, QVariant> prefs;
  QString userId;
  // Part of the request counter's key. It stays the same for the whole run, so changing the user
  // does not start the request count again.
  QString clientId = u"probe"_s;
  // None until a "frequency" or a frequency "fetch" sets it; the limit commands hand it on as it
  // is, none included.
  std::optional<AdFrequency> frequency;
};

// The shape of a refused command. The main loop prints it like an answer and goes on reading.
QJsonObject fail(const QString& text) { return {{u"ok"_s, false}, {u"error"_s, text}}; }

// Turns the object back into text because the parser takes a string. The fields are thus read by
// parseAdvertisementCache and not by a second reader here.
std::optional<AdvertisementCache> recordOf(const QJsonObject& json) {
  return AdvertisementParse::parseAdvertisementCache(QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
}

// Joins as AdvertisementRequest::getCombinationKey does: position "HOME" and user "7" give
// "HOME_7". The same text names the kept list and, in the preferences, the position's last shown
// ad.
QString listKey(const ProbeState& state, const QString& position) { return position + u'_' + state.userId; }

// One choice in four steps: collect the input and a snapshot of the counters, let the filter walk
// over the snapshot, carry the walk's removals and resets to the keeping, then count the showing
// and remember the ad. The order matters, because the showing must be counted on top of the
// cleaned counters.
QJsonObject choose(ProbeState& state, vn::toolkit::ManualTimeSource& clock, const QJsonObject& command) {
  const QString position = command.value(u"position"_s).toString();
  const QString key = listKey(state, position);
  AdChoiceInput input{.campaigns = state.keeping->list(key),
                      .width = command.value(u"width"_s).toInt(),
                      .height = command.value(u"height"_s).toInt(),
                      .positionKey = position,
                      .isTextAd = command.value(u"text"_s).toBool(),
                      .key = key,
                      .lastShown = std::nullopt,
                      .marketingBlocked = state.prefs.value(u"block_marketing_"_s + state.userId).toBool()};
  // A position without a last shown ad has no preference. The empty text then parses to no object
  // and lastShown stays none.
  const QJsonDocument last = QJsonDocument::fromJson(state.prefs.value(key).toString().toUtf8());
  if (last.isObject()) input.lastShown = AdvertisementCacheData::fromJson(last.object());

  // The snapshot the walk reads, as the engine takes it through the window messages.
  QHash<QString, AdvertisementCache> snapshot;
  // An ad without a record for the campaign's type is left out of the snapshot.
  for (const Campaign& campaign : input.campaigns) {
    for (const Advertisement& ad : campaign.advertisements) {
      const QString adId = QString::number(ad.advertisement_id);
      if (std::optional<AdvertisementCache> record = state.keeping->find(adId, campaign.adver_type))
        snapshot.insert(adId, *record);
    }
  }
  // The last shown ad may belong to a campaign that has left the list, so the loop above need not
  // have picked up its record.
  if (input.lastShown) {
    if (std::optional<AdvertisementCache> record = state.keeping->find(input.lastShown->advertisementId, position))
      snapshot.insert(input.lastShown->advertisementId, *record);
  }
  // The walk works on this object and not on the keeping. What it wants deleted or zeroed is
  // collected here and takes effect in the two loops below.
  AdChoiceCounters counters(snapshot);
  const auto chosen = AdvertisementFilter::getFilterData(input, counters);
  // Removals go first, so an ad named in both lists ends with a blank record and not with none.
  for (const QString& adId : counters.removals()) state.keeping->remove(adId);
  for (const QString& adId : counters.resets()) state.keeping->putBlank(adId);
  // With nothing to show, the removals and resets above still stand, but no view is counted and
  // the last shown ad stays as it was. The answer is ok with a null ad.
  if (!chosen || chosen->isEmpty()) return {{u"ok"_s, true}, {u"ad"_s, QJsonValue()}};

  const adver::AdvertisementInfo info = chosen->first();
  // The showing is counted as the window store counts it.
  const QString adId = QString::number(info.advertisementId);
  // Read again from the keeping and not from the snapshot, because the loops above may have
  // changed it. An ad removed a moment ago starts from an empty record and ends at one view.
  AdvertisementCache record = state.keeping->find(adId, info.adType).value_or(AdvertisementCache{});
  record.cam_id = info.camId.value_or(0);
  record.type = info.adType;
  record.ad_id = adId;
  // A record with 2 views becomes 3; one without a count becomes 1.
  record.view_num = record.view_num.value_or(0) + 1;
  record.click_num = record.click_num.value_or(0);
  // In milliseconds, unlike the request counter, which works in seconds.
  record.last_visit_time = clock.nowMs();
  state.keeping->put(record);
  // Has to follow the put. The other way round, the put would write the counted view over the
  // blank record, and the ad would start its next round at 1 view instead of 0.
  if (info.resetCache.value_or(false)) state.keeping->putBlank(adId);
  const AdvertisementCacheData shown{.advertisementId = adId,
                                     .camId = info.camId ? QString::number(*info.camId) : QString()};
  // Kept as JSON text because the next choice reads this preference as a string and parses it.
  state.prefs.insert(key, QString::fromUtf8(QJsonDocument(shown.toJson().toJsonObject()).toJson(QJsonDocument::Compact)));
  return {{u"ok"_s, true}, {u"ad"_s, info.toJson().toJsonObject()}};
}

// Either fetches the frequency configuration or a position's campaigns, and waits for the answer
// so that commands stay in order.
QJsonObject fetch(ProbeState& state, const QJsonObject& command) {
  if (command.value(u"frequency"_s).toBool()) {
    // Assigned even when the request gives none, so a failed fetch clears the configuration held
    // before.
    state.frequency = QCoro::waitFor(AdvertisementMgr::share().getAdverSchedule());
    return {{u"ok"_s, true}, {u"frequency"_s, state.frequency ? QJsonValue(state.frequency->toJson().toJsonObject()) : QJsonValue()}};
  }
  const QString position = command.value(u"position"_s).toString();
  // Switches the user before the request, and the user stays switched when the answer is empty.
  state.userId = command.value(u"userId"_s).toString();
  const QList<Campaign> campaigns =
      QCoro::waitFor(AdvertisementMgr::share().getAdvertisementList(position, state.userId));
  // getAdvertisementList gives an empty list on failure too, so a failed fetch also leaves the
  // kept list alone. Its answer is still ok, with 0 campaigns.
  if (!campaigns.isEmpty()) state.keeping->keepList(listKey(state, position), campaigns);
  return {{u"ok"_s, true}, {u"campaigns"_s, int(campaigns.size())}};
}

// Unset fields are reported as a count of 0 and as not limited.
QJsonObject limitAnswer(const AdKeyLimit& limit) {
  return {{u"ok"_s, true},
          {u"request_count"_s, limit.request_count.value_or(0)},
          {u"request_limit"_s, limit.request_limit.value_or(false)}};
}

// Runs one command and gives its answer. Each branch returns, so the keys built further down are
// made just for the commands that need them.
QJsonObject run(ProbeState& state, vn::toolkit::ManualTimeSource& clock, const QJsonObject& command) {
  const QString cmd = command.value(u"cmd"_s).toString();
  const QString position = command.value(u"position"_s).toString();
  if (cmd == u"load") {
    // Set before the parse, so the user is switched even when the answer then fails to parse.
    state.userId = command.value(u"userId"_s).toString();
    QList<Campaign> campaigns;
    try {
      campaigns = AdvertisementParse::parseCampaigns(command.value(u"answer"_s),
                                                     {.userId = state.userId, .advertisementKey = position, .isFree = true});
    } catch (const AdParseTypeError& error) {
      return fail(u"parse type error: "_s + error.message());
    }
    // As a fetch keeps it: an empty answer leaves the kept list.
    if (!campaigns.isEmpty()) state.keeping->keepList(listKey(state, position), campaigns);
    return {{u"ok"_s, true}, {u"campaigns"_s, int(campaigns.size())}};
  }
  if (cmd == u"clock") {
    // The manual clock is moved by a difference, so the absolute time is turned into one: at 1000
    // with "ms" 4000 it advances by 3000.
    clock.advance(qint64(command.value(u"ms"_s).toDouble()) - clock.nowMs());
    return {{u"ok"_s, true}, {u"ms"_s, clock.nowMs()}};
  }
  if (cmd == u"counters") {
    for (const QJsonValue& entry : command.value(u"records"_s).toArray()) {
      const std::optional<AdvertisementCache> record = recordOf(entry.toObject());
      // Stops at the first unreadable record. Those before it in the array are already kept.
      if (!record || !record->ad_id) return fail(u"a counter record does not read"_s);
      state.keeping->put(*record);
    }
    return {{u"ok"_s, true}};
  }
  if (cmd == u"block") {
    // The key carries the current user, so the block does not follow a change of user. A command
    // without "value" stores false.
    state.prefs.insert(u"block_marketing_"_s + state.userId, command.value(u"value"_s).toBool());
    return {{u"ok"_s, true}};
  }
  if (cmd == u"choose") return choose(state, clock, command);
  if (cmd == u"fetch") return fetch(state, command);
  if (cmd == u"link") {
    const AdvertisementInfo ad = AdvertisementInfo::fromJson(command.value(u"ad"_s).toObject());
    const QString url = AdvertOpUtils::targetUrl(ad);
    return {{u"ok"_s, true},
            {u"url"_s, url},
            {u"base"_s, AdvertOpUtils::urlNoParams(url)},
            {u"browser"_s, !url.isEmpty() && AdvertOpUtils::isAllowedBrowserLink(QUrl(url))}};
  }
  if (cmd == u"click") {
    const QString adId = command.value(u"adId"_s).toString();
    // The command's position serves as the record's type.
    AdvertisementCache record = state.keeping->find(adId, position).value_or(AdvertisementCache{});
    // True for an ad without a record and for a blanked one. Such a click gives a record with 0
    // views and 1 click; cam_id is 0 because the command names no campaign. An existing record
    // keeps its views and its last visit time.
    if (!record.ad_id) {
      record.type = position;
      record.ad_id = adId;
      record.view_num = 0;
      record.last_visit_time = clock.nowMs();
      record.cam_id = 0;
    }
    record.click_num = record.click_num.value_or(0) + 1;
    state.keeping->put(record);
    return {{u"ok"_s, true}};
  }
  if (cmd == u"read") {
    const std::optional<AdvertisementCache> record = state.keeping->any(command.value(u"adId"_s).toString());
    return {{u"ok"_s, true}, {u"record"_s, record ? QJsonValue(record->toJson().toJsonObject()) : QJsonValue()}};
  }
  if (cmd == u"pref") {
    // An unset key answers null. The last shown ad comes back as a string holding JSON, since it
    // is stored that way.
    return {{u"ok"_s, true}, {u"value"_s, QJsonValue::fromVariant(state.prefs.value(command.value(u"key"_s).toString()))}};
  }
  if (cmd == u"frequency") {
    // A null or absent "config" takes the configuration away.
    if (!command.value(u"config"_s).isObject()) {
      state.frequency.reset();
      return {{u"ok"_s, true}};
    }
    state.frequency = AdFrequency::updateFromJson(command.value(u"config"_s));
    return {{u"ok"_s, true}};
  }
  // Built from the client id and not the user, unlike the deadline key below.
  const QString counterKey = position + u"_schedule_"_s + state.clientId;
  if (cmd == u"limit") {
    // Only reads: asking for the limit does not count a request. The rules take the time in
    // seconds, hence the division; 5000 ms is passed as 5.
    return limitAnswer(AdScheduleRules::limitOf(state.frequency, position, state.prefs.value(counterKey).toString(),
                                                clock.nowMs() / 1000));
  }
  if (cmd == u"request") {
    const AdKeyLimit limit = AdScheduleRules::limitOf(state.frequency, position, state.prefs.value(counterKey).toString(),
                                                      clock.nowMs() / 1000);
    // A refused request writes nothing, so neither the count nor its time moves on.
    if (limit.request_limit.value_or(false)) return {{u"ok"_s, true}, {u"allowed"_s, false}};
    // Stores the raised count together with the current second. After a count of 2 the text holds
    // 3, and the next limitOf call starts from that text.
    state.prefs.insert(counterKey, AdScheduleRules::counterText(limit.request_count.value_or(0) + 1, clock.nowMs() / 1000));
    return {{u"ok"_s, true}, {u"allowed"_s, true}, {u"request_count"_s, limit.request_count.value_or(0) + 1}};
  }
  const QString deadlineKey = position + u"_deadLine_"_s + state.userId;
  if (cmd == u"deadline") {
    // Stores the moment the deadline ends, in milliseconds, not the moment it was set.
    state.prefs.insert(deadlineKey, clock.nowMs() + AdScheduleRules::kReShowMs);
    return {{u"ok"_s, true}, {u"key"_s, deadlineKey}, {u"value"_s, clock.nowMs() + AdScheduleRules::kReShowMs}};
  }
  if (cmd == u"couldShow") {
    return {{u"ok"_s, true}, {u"value"_s, AdScheduleRules::couldShow(state.prefs.value(deadlineKey), clock.nowMs())}};
  }
  // Also reached by an object without "cmd", whose command text is empty.
  return fail(u"unknown command: "_s + cmd);
}

}  // namespace

// Sets up trust, host, client, clock and keeping in that order, answers commands until the input
// ends, then settles the network and closes the boxes. A bad --ca file or store folder ends it
// with 2 before a command is read.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(u"Drives the ad choice and the ad data tool's decisions from JSON lines."_s);
  parser.addHelpOption();
  parser.addOption({u"store"_s, u"Keep the counters and campaign lists in the ad boxes of this folder."_s, u"folder"_s});
  parser.addOption({u"host"_s, u"The back end of the fetches: host:port."_s, u"host"_s});
  parser.addOption({u"ca"_s, u"PEM file of the trusted authority."_s, u"file"_s});
  // Handles --help and unknown options itself and ends the process for them.
  parser.process(app);
  if (parser.isSet(u"ca"_s) && !trustOnlyAuthorityFile(parser.value(u"ca"_s))) {
    std::cerr << "vn_ad_probe: --ca is not readable" << std::endl;
    return 2;
  }
  // Both ad requests use the clientV2Api host type, so this one entry redirects them both.
  if (parser.isSet(u"host"_s)) VNHttpConfig::setBaseUrl(HostType::clientV2Api, parser.value(u"host"_s));
  // One connection client for every fetch, so that its calls can be settled before the exit.
  BaseOption& option = PexaHttp::share().baseOption();
  // Uses the factory already configured, if there is one, and the default client otherwise.
  const std::shared_ptr<HttpConnectionClient> client =
      option.connectionClientFactory ? option.connectionClientFactory() : HttpClientFactoryRegistry::defaultClient();
  // The lambda holds the shared client and hands out the same one each time; openCallCount below
  // would miss calls made on another.
  option.connectionClientFactory = [client] { return client; };

  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  // Lives until main returns, so rules that ask the current time source, and not a passed value,
  // see the probe's clock as well.
  vn::toolkit::ScopedTimeSource scope(clock);
  ProbeState state;
  if (parser.isSet(u"store"_s)) {
    const QString folder = QDir(parser.value(u"store"_s)).absolutePath();
    // mkpath also succeeds for a folder that already exists, so a store can be used again by a
    // later run.
    if (!QDir().mkpath(folder)) {
      std::cerr << "vn_ad_probe: cannot make " << folder.toStdString() << std::endl;
      return 2;
    }
    // The folder has to be set before the boxes are opened on the next line.
    BoxStore::share().setBaseFolder(folder);
    QCoro::waitFor(AdStoreAnswers::open());
    state.keeping = std::make_unique<BoxKeeping>();
  } else {
    state.keeping = std::make_unique<MemoryKeeping>();
  }

  std::string line;
  while (std::getline(std::cin, line)) {
    // An empty line gets no answer; a caller that pairs lines with answers must not count it.
    if (line.empty()) continue;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    // Bad JSON and a top-level array get a failure answer, and the loop goes on.
    const QJsonObject answer = error.error != QJsonParseError::NoError || !document.isObject()
                                   ? fail(u"not a JSON object"_s)
                                   : run(state, *clock, document.object());
    // endl flushes, so a caller on the other end of a pipe gets the answer before it sends the
    // next command.
    std::cout << QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString() << std::endl;
  }
  // Waits at most ten seconds for open calls, handling events in slices of up to 50 ms. No event
  // loop runs by itself here, so the calls need these passes to finish.
  const QDeadlineTimer deadline(10'000);
  while (client->openCallCount() > 0 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  client->close(true);
  // Delivers what the close has posted, as no later event loop would do it.
  QCoreApplication::sendPostedEvents();
  // Drops the copy of the client held by the shared option's lambda.
  option.connectionClientFactory = {};
  if (parser.isSet(u"store"_s)) {
    // The boxes close after the network has been settled, and both are waited for before the
    // process ends.
    QCoro::waitFor(AdvertisementDbOpUtils::close());
    QCoro::waitFor(AdvertisementCampaignCache::close());
  }
  return 0;
}
