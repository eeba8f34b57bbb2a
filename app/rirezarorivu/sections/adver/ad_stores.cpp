/*
 * Keeps campaign lists and per-ad counter records in two key-value boxes and carries them between
 * windows as JSON text. Calls from a window go to SubWindowStore; the AdStoreAnswers functions
 * turn that text back into values and call the inner functions, which alone touch the boxes. Reads
 * are answered at once from a box that is already open, while writes are started and left to
 * finish by themselves, logging their failures. A box has to be obtained through getBox, because
 * that registers the adapters before the first record is encoded or decoded. The counting
 * functions sit on top: they read a record, change it and send the whole record back.
 */
#include "ad_stores.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include "ad_box_adapters.h"
#include "advertisement_parse.h"
#include "box_record_codec.h"
#include "box_store.h"
#include "box_store_error.h"
#include "hive_key_store_impl.h"
#include "key_value_box.h"
#include "sub_window_store.h"
#include "time_source.h"
#include "track_log.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Opens a box; a file that does not open is kept aside for recovery by hand and an empty box
// takes its place (campaigns come back with the next fetch, counters start from 0).
QCoro::Task<std::shared_ptr<KeyValueBox>> openKeeping(QString name) {
  BoxStore& boxes = BoxStore::share();
  // An open box is handed back without a suspension, so repeated getBox calls cost little.
  if (std::shared_ptr<KeyValueBox> open = boxes.box(name); open && open->isOpen()) co_return open;
  // The message is carried out of the handler because co_await is not allowed inside a catch
  // block, and the second attempt below has to await.
  QString failure;
  try {
    std::shared_ptr<KeyValueBox> box = co_await boxes.openBox(name);
    co_return box;
  } catch (const BoxStoreError& error) {
    failure = error.message();
  }
  if (boxes.baseFolder().isEmpty() && !boxes.isBoxKnown(name)) {
    // Too early: the store has no folder yet; the next operation opens the box.
    qDebug().noquote() << u"打开盒子时出现错误: "_s << failure;
    co_return std::shared_ptr<KeyValueBox>();
  }
  // The file is moved away only while the store does not know the box. If the name is known by
  // now, the file stays where it is and only the second open is tried.
  if (!boxes.isBoxKnown(name)) {
    const QString keptAs = HiveKeyStoreImpl::setAside(boxes.boxPath(name));
    // An empty name means nothing was set aside, so there is no kept copy to report; the second
    // open is tried either way.
    if (!keptAs.isEmpty()) {
      VnLogger::warning(u"[advertisement] "_s + name + u" could not be opened, kept it as "_s +
                        QFileInfo(keptAs).fileName() + u" and started an empty box: "_s + failure);
    }
  }
  // Second and last attempt. A failure here is only logged and the null pointer below is returned,
  // so whoever awaits getBox has to test the result before using it.
  try {
    std::shared_ptr<KeyValueBox> box = co_await boxes.openBox(name);
    co_return box;
  } catch (const BoxStoreError& error) {
    qDebug().noquote() << u"打开盒子时出现错误: "_s << error.message();
  }
  co_return std::shared_ptr<KeyValueBox>();
}

// The synchronous counterpart of openKeeping: it never opens anything and gives null for a box
// that is absent or closed. The read functions use it because they must answer without awaiting.
std::shared_ptr<KeyValueBox> openNow(const QString& name) {
  std::shared_ptr<KeyValueBox> box = BoxStore::share().box(name);
  return box && box->isOpen() ? box : nullptr;
}

// Turns a value into the byte form kept in the box, using the shared type registry. The writers
// here call it only after getBox, so the adapter for the record type is registered by then.
QByteArray encode(const QVariant& value) {
  BoxBinaryWriter writer(BoxStore::share().typeRegistry());
  writer.write(value);
  return writer.bytes();
}

// The stored record value, or none (with a warning naming the key) when its bytes do not read.
std::optional<QVariant> decode(const QString& box, const QString& key, const QVariant& stored) {
  // Records are stored as the byte arrays made by encode, so a value of another type was not
  // written by putRecord and is skipped rather than read.
  if (stored.typeId() != QMetaType::QByteArray) {
    VnLogger::warning(u"[advertisement] "_s + box + u": the value of "_s + key + u" is not a record; skipped"_s);
    return std::nullopt;
  }
  try {
    // A reader error is turned into an empty result for this one key, so a loop over the whole
    // box, as in innerDeleteAdvertisementCache, goes on with the next record.
    BoxBinaryReader reader(BoxStore::share().typeRegistry(), stored.toByteArray());
    return reader.read();
  } catch (const BoxStoreError& error) {
    VnLogger::warning(u"[advertisement] "_s + box + u": the record of "_s + key + u" does not read; skipped: "_s +
                      error.message());
    return std::nullopt;
  }
}

// Lets a coroutine run without awaiting it. A QCoro task starts when it is called and its frame
// lives on until it finishes, even after the Task object is destroyed, so dropping the handle here
// does not cancel the work. Nobody sees its result or an exception leaving it, which is why
// putRecord and removeKey catch and log store errors themselves.
template <typename Running>
void startDetached(Running running) {
  Q_UNUSED(running);
}

// All parameters are taken by value: the coroutine may resume after its caller has returned, and a
// reference would then dangle. The shared pointer also keeps the box object alive until the write
// is done.
QCoro::Task<> putRecord(std::shared_ptr<KeyValueBox> box, QString key, QByteArray bytes) {
  try {
    co_await box->put(key, bytes);
  } catch (const BoxStoreError& error) {
    VnLogger::warning(u"[advertisement] writing "_s + key + u" failed: "_s + error.message());
  }
}

// Takes copies for the same reason as putRecord; innerDeleteAdvertisementCacheWithAdId starts it
// detached with a key it only holds by reference.
QCoro::Task<> removeKey(std::shared_ptr<KeyValueBox> box, QString key) {
  try {
    co_await box->remove(key);
  } catch (const BoxStoreError& error) {
    VnLogger::warning(u"[advertisement] deleting "_s + key + u" failed: "_s + error.message());
  }
}

}  // namespace

// AdvertisementCampaignCache

void AdvertisementCampaignCache::registerAdapters() { registerCampaignAdapters(BoxStore::share().typeRegistry()); }

// Registers the adapters before the box is opened, on every call, so no caller has to remember
// that order. The result may be null.
QCoro::Task<std::shared_ptr<KeyValueBox>> AdvertisementCampaignCache::getBox() {
  registerAdapters();
  std::shared_ptr<KeyValueBox> box = co_await openKeeping(QString::fromLatin1(kBoxName));
  co_return box;
}

// Keeps three outcomes apart: no value for a box that is not open, an empty list for a missing or
// unreadable key, and otherwise the campaigns. AdStoreAnswers relies on the first two being
// different.
std::optional<QList<Campaign>> AdvertisementCampaignCache::innerGetCacheCampaignList(const QString& key) {
  const std::shared_ptr<KeyValueBox> box = openNow(QString::fromLatin1(kBoxName));
  if (!box) {
    // Answered from memory: a box not open yet answers "unavailable" and is opened for the next ask.
    startDetached(getBox());
    return std::nullopt;
  }
  if (!box->containsKey(key)) return QList<Campaign>{};
  const std::optional<QVariant> value = decode(QString::fromLatin1(kBoxName), key, box->get(key));
  QList<Campaign> campaigns;
  // Expects the list that innerCacheCampaignList wrote. A record of another shape counts as an
  // empty list.
  if (!value || value->typeId() != QMetaType::QVariantList) return campaigns;
  for (const QVariant& entry : value->toList()) {
    // An element that is not a campaign is dropped alone; of three elements with one unreadable,
    // the other two are still returned.
    if (entry.canConvert<Campaign>()) campaigns.append(entry.value<Campaign>());
  }
  return campaigns;
}

QCoro::Task<> AdvertisementCampaignCache::innerCacheCampaignList(QString key, QList<Campaign> campaigns) {
  // An empty list is not written, so whatever is kept under the key survives it.
  if (campaigns.isEmpty()) co_return;
  std::shared_ptr<KeyValueBox> box = co_await getBox();
  if (!box) co_return;
  QVariantList list;
  // The list is stored as one record under one key, so a write replaces the former list as a whole
  // and never merges with it.
  for (const Campaign& campaign : campaigns) list.append(QVariant::fromValue(campaign));
  co_await putRecord(box, key, encode(list));
}

QCoro::Task<> AdvertisementCampaignCache::close() {
  // The check keeps a box that was never opened, or is closed already, from being passed to
  // closeBox.
  if (BoxStore::share().isBoxOpen(QString::fromLatin1(kBoxName))) co_await BoxStore::share().closeBox(QString::fromLatin1(kBoxName));
}

void AdvertisementCampaignCache::cacheCampaignList(const QString& key, const QList<Campaign>& campaigns) {
  // The conversion of an empty list would still give a JSON object, so emptiness is tested first
  // and mapped to the empty text, which ends the call without a message.
  const QString text = campaigns.isEmpty() ? QString() : AdvertisementParse::convertCampaignsToJson(campaigns);
  if (text.isEmpty()) return;
  SubWindowStore::share().cacheCampaignList(key, text);
}

QCoro::Task<QList<Campaign>> AdvertisementCampaignCache::getCacheCampaignList(QString key) {
  // Stays empty when the message fails, and the parser turns empty text into an empty list. The
  // caller therefore cannot tell a failed message from a position without campaigns, except by the
  // warning in the log.
  QString text;
  try {
    text = co_await SubWindowStore::share().getCampaignList(key);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[advertisement] getCacheCampaignList failed - key: "_s + key + u", error: "_s +
                      QString::fromUtf8(error.what()));
  }
  co_return AdvertisementParse::parseCampaignsFromJson(text);
}

// AdvertisementDbOpUtils

void AdvertisementDbOpUtils::registerAdapters() { registerCounterAdapters(BoxStore::share().typeRegistry()); }

QCoro::Task<std::shared_ptr<KeyValueBox>> AdvertisementDbOpUtils::getBox() {
  registerAdapters();
  std::shared_ptr<KeyValueBox> box = co_await openKeeping(QString::fromLatin1(kBoxName));
  co_return box;
}

// Stores the record under its own ad id and overwrites an earlier one. Inserts and updates both
// end here, so the record passed in must be complete and not just the changed fields.
QCoro::Task<> AdvertisementDbOpUtils::innerInsertAdvertisementCache(AdvertisementCache record) {
  std::shared_ptr<KeyValueBox> box = co_await getBox();
  if (!box) co_return;
  const QString key = record.ad_id.value_or(QString());
  co_await putRecord(box, key, encode(QVariant::fromValue(record)));
}

// Looks up by ad id and then checks the type as well. With a record for ad 7 of type A, asking for
// ad 7 of type B gives none, although the key exists.
std::optional<AdvertisementCache> AdvertisementDbOpUtils::innerGetAdvertisementCache(const QString& adId,
                                                                                     const QString& type) {
  const std::shared_ptr<KeyValueBox> box = openNow(QString::fromLatin1(kBoxName));
  if (!box) {
    startDetached(getBox());
    return std::nullopt;
  }
  // The ad id is the key, so the one record that can match is the key's.
  if (!box->containsKey(adId)) return std::nullopt;
  const std::optional<QVariant> value = decode(QString::fromLatin1(kBoxName), adId, box->get(adId));
  if (!value || !value->canConvert<AdvertisementCache>()) return std::nullopt;
  const AdvertisementCache record = value->value<AdvertisementCache>();
  // Comparing an empty optional with a string counts as different, so the blank record left by a
  // reset, which has no ad id, is rejected here. That is how a reset ad looks as if it had never
  // been counted.
  if (record.ad_id != adId || record.type != type) return std::nullopt;
  return record;
}

QCoro::Task<> AdvertisementDbOpUtils::innerResetAdvertisementCache(QString adId) {
  std::shared_ptr<KeyValueBox> box = co_await getBox();
  if (!box) co_return;
  // Only the three numbers are set. The ad id and type stay unset on purpose for the lookup:
  // filling them in would make innerGetAdvertisementCache find the record again with zero counts.
  AdvertisementCache blank;
  blank.cam_id = 0;
  blank.view_num = 0;
  blank.click_num = 0;
  co_await putRecord(box, adId, encode(QVariant::fromValue(blank)));
}

// Removes the records of one type by walking the whole box, since the type is not part of the key.
// The deletions are awaited one after another.
QCoro::Task<> AdvertisementDbOpUtils::innerDeleteAdvertisementCache(QString type) {
  std::shared_ptr<KeyValueBox> box = co_await getBox();
  if (!box) co_return;
  const QString name = QString::fromLatin1(kBoxName);
  for (const QString& key : box->keys()) {
    const std::optional<QVariant> value = decode(name, key, box->get(key));
    if (!value || !value->canConvert<AdvertisementCache>()) continue;
    const AdvertisementCache record = value->value<AdvertisementCache>();
    // The ad id inside the record is the key it was inserted under, so it serves for the removal.
    // Blank records from a reset have no ad id and stay in the box.
    if (record.type == type && record.ad_id) co_await removeKey(box, *record.ad_id);
  }
}

// True means that the removal was started, not that it is finished or that a record existed.
// Unlike the reads, this does not open a closed box for a later call.
bool AdvertisementDbOpUtils::innerDeleteAdvertisementCacheWithAdId(const QString& adId) {
  const std::shared_ptr<KeyValueBox> box = openNow(QString::fromLatin1(kBoxName));
  if (!box) return false;
  startDetached(removeKey(box, adId));
  return true;
}

QCoro::Task<> AdvertisementDbOpUtils::close() {
  if (BoxStore::share().isBoxOpen(QString::fromLatin1(kBoxName))) co_await BoxStore::share().closeBox(QString::fromLatin1(kBoxName));
}

void AdvertisementDbOpUtils::updateAdvertisementCache(const std::optional<AdvertisementCache>& record) {
  // None means there is nothing to store, so no message is sent.
  if (!record) return;
  SubWindowStore::share().updateAdvertisementCache(AdvertisementParse::convertAdvertisementCache(record));
}

QCoro::Task<std::optional<AdvertisementCache>> AdvertisementDbOpUtils::getAdvertisementCache(QString adId,
                                                                                             QString adType) {
  // Remains empty when the message fails, and empty text parses to none. Callers then go on as for
  // an ad without a record.
  QString text;
  try {
    text = co_await SubWindowStore::share().getAdvertisementCache(adId, adType);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[advertisement] getAdvertisementCache failed - adId: "_s + adId + u", error: "_s +
                      QString::fromUtf8(error.what()));
  }
  co_return AdvertisementParse::parseAdvertisementCache(text);
}

void AdvertisementDbOpUtils::resetAdvertisementCache(const QString& adId) {
  SubWindowStore::share().resetAdvertisementCache(adId);
}

QCoro::Task<bool> AdvertisementDbOpUtils::deleteAdvertisementCacheWithAdId(QString adId) {
  // Any standard exception becomes false, so a loop over several ids, such as the one in
  // filterAdvertisement, is not cut short by one failed message.
  try {
    const bool deleted = co_await SubWindowStore::share().deleteAdvertisementCacheWithAdId(adId);
    co_return deleted;
  } catch (const std::exception&) {
    co_return false;
  }
}

// AdStoreAnswers

QCoro::Task<> AdStoreAnswers::open() {
  // The boxes are opened one after the other, and a null result is not an error here: a later read
  // or write tries to open the box again through getBox.
  co_await AdvertisementCampaignCache::getBox();
  co_await AdvertisementDbOpUtils::getBox();
}

void AdStoreAnswers::insertCampaignList(const QString& key, const QString& campaignsJson) {
  QList<Campaign> campaigns;
  // The text comes from a window message, and an entry of the wrong kind makes the parser throw.
  // The whole list is then refused and the kept one stays, rather than storing part of the new
  // list.
  try {
    campaigns = AdvertisementParse::parseCampaignsFromJson(campaignsJson);
  } catch (const AdParseTypeError& error) {
    VnLogger::warning(u"[advertisement] insertCampaignList: the list of "_s + key + u" does not read: "_s +
                      error.message());
    return;
  }
  if (!campaigns.isEmpty()) startDetached(AdvertisementCampaignCache::innerCacheCampaignList(key, campaigns));
}

QString AdStoreAnswers::getCampaignList(const QString& key) {
  const std::optional<QList<Campaign>> campaigns = AdvertisementCampaignCache::innerGetCacheCampaignList(key);
  // An open box without campaigns gives a JSON object with an empty campaigns array, which differs
  // from the empty text for an unavailable box.
  return campaigns ? AdvertisementParse::convertCampaignsToJson(*campaigns) : QString();
}

std::optional<QJsonArray> AdStoreAnswers::campaignArray(const QString& key) {
  const std::optional<QList<Campaign>> campaigns = AdvertisementCampaignCache::innerGetCacheCampaignList(key);
  if (!campaigns) return std::nullopt;
  QJsonArray list;
  for (const Campaign& campaign : *campaigns) list.append(campaign.toJson().toJsonObject());
  return list;
}

void AdStoreAnswers::updateAdvertisementCache(const QString& recordJson) {
  // Text that does not parse is ignored without a log entry. The parsed record is copied into the
  // coroutine, so it outlives this call.
  if (const std::optional<AdvertisementCache> record = AdvertisementParse::parseAdvertisementCache(recordJson))
    startDetached(AdvertisementDbOpUtils::innerInsertAdvertisementCache(*record));
}

QString AdStoreAnswers::getAdvertisementCache(const QString& adId, const QString& adType) {
  // No record becomes the empty text, which parseAdvertisementCache in the asking window turns
  // back into none.
  return AdvertisementParse::convertAdvertisementCache(AdvertisementDbOpUtils::innerGetAdvertisementCache(adId, adType));
}

void AdStoreAnswers::resetAdvertisementCache(const QString& adId) {
  startDetached(AdvertisementDbOpUtils::innerResetAdvertisementCache(adId));
}

void AdStoreAnswers::deleteAdvertisementCache(const QString& type) {
  startDetached(AdvertisementDbOpUtils::innerDeleteAdvertisementCache(type));
}

bool AdStoreAnswers::deleteAdvertisementCacheWithAdId(const QString& adId) {
  return AdvertisementDbOpUtils::innerDeleteAdvertisementCacheWithAdId(adId);
}

// AdvertisementCacheUtils

QCoro::Task<std::optional<AdvertisementCache>> AdvertisementCacheUtils::getAdvertisementCache(QString adId,
                                                                                              QString type) {
  std::optional<AdvertisementCache> record = co_await AdvertisementDbOpUtils::getAdvertisementCache(adId, type);
  co_return record;
}

QCoro::Task<QList<Campaign>> AdvertisementCacheUtils::getCacheCampaignList(QString key) {
  QList<Campaign> campaigns = co_await AdvertisementCampaignCache::getCacheCampaignList(key);
  co_return campaigns;
}

QCoro::Task<bool> AdvertisementCacheUtils::deleteAdvertisementRecordWithAdId(QString adId) {
  const bool deleted = co_await AdvertisementDbOpUtils::deleteAdvertisementCacheWithAdId(adId);
  co_return deleted;
}

QCoro::Task<qint64> AdvertisementCacheUtils::getAdvertisementShowNum(QString adId, QString type) {
  const std::optional<AdvertisementCache> record = co_await getAdvertisementCache(adId, type);
  // Gives 0 both for a missing record and for a record without the number, so a caller needs no
  // separate case for an ad that was never shown. The click number and the last visit time work
  // the same way.
  co_return record ? record->view_num.value_or(0) : 0;
}

QCoro::Task<qint64> AdvertisementCacheUtils::getAdvertisementClickNum(QString adId, QString type) {
  const std::optional<AdvertisementCache> record = co_await getAdvertisementCache(adId, type);
  co_return record ? record->click_num.value_or(0) : 0;
}

QCoro::Task<qint64> AdvertisementCacheUtils::getAdvertisementLastVisitTime(QString adId, QString type) {
  const std::optional<AdvertisementCache> record = co_await getAdvertisementCache(adId, type);
  co_return record ? record->last_visit_time.value_or(0) : 0;
}

void AdvertisementCacheUtils::resetAdvertisementInfo(const QString& adId) {
  // An empty id would put a blank record under the empty key, so it is ignored.
  if (!adId.isEmpty()) AdvertisementDbOpUtils::resetAdvertisementCache(adId);
}

// Reads the record, changes it and sends it back whole. A first showing creates a record with 1
// view and 0 clicks; a record with 4 views and 2 clicks becomes 5 views and 2 clicks.
QCoro::Task<> AdvertisementCacheUtils::addViewNumber(adver::AdvertisementInfo info) {
  const QString adId = QString::number(info.advertisementId);
  std::optional<AdvertisementCache> record = co_await getAdvertisementCache(adId, info.adType);
  // Taken once after the lookup, so it marks the moment the view is counted and not the moment the
  // call was made.
  const qint64 now = vn::toolkit::nowMs();
  if (!record) {
    AdvertisementCache created;
    created.cam_id = info.camId.value_or(0);
    created.type = info.adType;
    created.ad_id = adId;
    created.view_num = 1;
    created.click_num = 0;
    created.last_visit_time = now;
    AdvertisementDbOpUtils::insertAdvertisementCache(created);
  } else {
    // The ad id and type are left alone because the lookup matched on both. The campaign id is
    // replaced, so the record follows the campaign through which the ad was shown last.
    record->view_num = record->view_num.value_or(0) + 1;
    record->last_visit_time = now;
    record->cam_id = info.camId.value_or(0);
    AdvertisementDbOpUtils::updateAdvertisementCache(record);
  }
  // Has to come after the record was sent. A reset sent first would be overwritten by the counted
  // record and the ad would keep its views.
  if (info.resetCache.value_or(false)) resetAdvertisementInfo(adId);
}

// Counts a click in the same read, change and send manner as addViewNumber. A record with 5 views
// and 1 click becomes 5 views and 2 clicks.
QCoro::Task<> AdvertisementCacheUtils::addClickNumber(adver::AdvertisementInfo info) {
  const QString adId = QString::number(info.advertisementId);
  std::optional<AdvertisementCache> record = co_await getAdvertisementCache(adId, info.adType);
  // A click on an ad without a record, for example after a reset, starts one with 0 views and 1
  // click. Only here does a click set the last visit time.
  if (!record) {
    AdvertisementCache created;
    created.cam_id = info.camId.value_or(0);
    created.type = info.adType;
    created.ad_id = adId;
    created.view_num = 0;
    created.click_num = 1;
    created.last_visit_time = vn::toolkit::nowMs();
    // The new record goes into the same variable, so both branches leave through the one update
    // below.
    record = created;
  } else {
    record->click_num = record->click_num.value_or(0) + 1;
    record->cam_id = info.camId.value_or(0);
  }
  AdvertisementDbOpUtils::updateAdvertisementCache(record);
}

// AdverTrackLogUtils

void AdverTrackLogUtils::setTrackLog(const QString& positionKey, const QString& adId,
                                     const std::optional<QString>& adTrackUrl, bool isClick) {
  TrackLog::Event event;
  event.type = isClick ? u"ClientClick"_s : u"ClientExposure"_s;
  event.clientPage = getClientPage(positionKey);
  event.action = getAction(positionKey);
  event.value = adId;
  event.url = adTrackUrl;
  // Only the path part of the tracking address, without host and query. Without an address it is
  // an empty string, while event.url stays unset.
  event.urlPath = adTrackUrl ? QUrl(*adTrackUrl).path() : QString();
  TrackLog::sendDataAnalysisEvent(event);
}

// Maps a position key to the page it is shown on. The comparison is exact, and every key not named
// here counts as the main window page, so a new position elsewhere needs its own line.
QString AdverTrackLogUtils::getClientPage(const QString& positionKey) {
  if (positionKey == u"VN_UIKIT_STARTUP_POP" || positionKey == u"VN_UIKIT_REMOTE_END") return u"系统桌面"_s;
  if (positionKey == u"VN_UIKIT_REMOTE_WAITINGAD") return u"远程连接中界面"_s;
  if (positionKey == u"VN_UIKIT_REMOTE_AD") return u"远程电脑桌面"_s;
  return u"主界面"_s;
}

QString AdverTrackLogUtils::getAction(const QString& positionKey) {
  // Built once on the first call and then only read. The keys must match the position keys letter
  // for letter.
  static const QHash<QString, QString> actions{
      {u"VN_UIKIT_HOME"_s, u"首页-广告（免费）"_s},
      {u"VN_UIKIT_DEVICE_LEFT"_s, u"设备列表左侧-广告（免费）"_s},
      {u"VN_UIKIT_MIDDLE_POP"_s, u"端内中部启动弹层-广告（免费）"_s},
      {u"VN_UIKIT_STARTUP_POP"_s, u"右下角启动弹层-广告（免费）"_s},
      {u"VN_UIKIT_REMOTE_END"_s, u"右下角远控结束弹层-广告（免费）"_s},
      {u"VN_MAC_SEARCH"_s, u"搜索文字链-广告（免费）"_s},
      {u"VN_UIKIT_SIGLE-DEVICE_LEFT"_s, u"uikit个人版-单设备显示-左侧广告"_s},
      {u"VN_UIKIT_SIGLE-DEVICE_RIGHT"_s, u"uikit个人版-单设备显示-右侧广告"_s},
      {u"VN_UIKIT_REMOTE_WAITINGAD"_s, u"uikit个人版-远程连接中广告（免费）"_s},
      {u"VN_UIKIT_REMOTE_AD"_s, u"uikit个人版-远程中-左下角广告（免费）"_s},
      {u"VN_UIKIT_HARDWARES"_s, u"uikit个人版-硬件列表-广告（免费）"_s},
  };
  // An unlisted key gives an empty string. There is no fallback text as in getClientPage, so a new
  // position has to be added to the table to carry an action.
  return actions.value(positionKey);
}
