/*
 * Turns the back end's answer into ad records, and records into ordered CBOR maps for the JSON
 * text that windows and preferences use. The fromAnswer path goes from campaign to ads to pictures
 * through the strict readers, so a wrong kind deep inside throws out through the outer records;
 * rule lists are the exception and catch it themselves. The fromJson and updateFromJson path reads
 * through PexaMap and skips list or map entries that are not objects. Each toJson inserts its keys
 * in a fixed order and calls the toJson of nested records. The two hashes at global scope go with
 * the records' equality.
 */
#include "ad_records.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborValue>
#include <QtCore/QHashFunctions>

#include <cmath>

#include "pexa_map.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Strict readers of the back end's answer: absent or null gives the fallback, any other kind
// than the expected one throws.
[[noreturn]] void wrongKind(const QString& key, const char* expected, const QJsonValue& value) {
  // Indexed by QJsonValue::Type, where Null is 0 and Object is 5, so the order of the names must
  // follow that enum. Undefined is 128 there, which is why the index is range-checked before use.
  static const char* const kinds[] = {"null", "bool", "number", "string", "array", "object"};
  const int kind = int(value.type());
  const char* found = kind >= 0 && kind < 6 ? kinds[kind] : "undefined";
  // For a picture whose `width` is the text "300" the message reads: type 'string' is not a
  // subtype of type 'int' of 'width'.
  throw AdParseTypeError(u"type '"_s + QString::fromLatin1(found) + u"' is not a subtype of type '"_s +
                         QString::fromLatin1(expected) + u"' of '"_s + key + u"'"_s);
}

// JSON has a single number kind, so whole numbers are told from fractions by value: 3 and 3.0 both
// give 3, while 3.5 throws. A number sent as text, such as "3", throws as well; nothing is
// converted.
qint64 strictInt(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return 0;
  if (!value.isDouble()) wrongKind(key, "int", value);
  const double number = value.toDouble();
  if (number != std::floor(number)) wrongKind(key, "int", value);
  return qint64(number);
}

// An absent text and an explicit null both come back as a null QString, which compares equal to
// "". Callers therefore cannot tell "missing" from "empty" afterwards.
QString strictText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return {};
  if (!value.isString()) wrongKind(key, "String", value);
  return value.toString();
}

// Takes JSON true and false only; 0, 1 or "true" throw instead of being converted.
bool strictBool(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return false;
  if (!value.isBool()) wrongKind(key, "bool", value);
  return value.toBool();
}

// Checks the list itself but not its entries. Callers that need a certain kind of entry pass each
// one to strictObject.
QJsonArray strictList(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return {};
  if (!value.isArray()) wrongKind(key, "List", value);
  return value.toArray();
}

// Has no fallback, unlike the readers above: null throws too. A null entry inside a list is thus
// an error, whereas a null in place of the whole list is an empty list. `key` serves only the
// message.
QJsonObject strictObject(const QJsonValue& value, const QString& key) {
  if (!value.isObject()) wrongKind(key, "Map", value);
  return value.toObject();
}

// The rule reader of an answer: a list that fails to read is an empty list.
QList<Rule> rulesFromAnswer(const QJsonValue& value) {
  QList<Rule> rules;
  if (!value.isArray()) return rules;
  // The try spans the whole loop, so one bad entry costs the list and not just itself: with three
  // rules whose second has the number 5 as `value`, strictText throws and the result is empty, not
  // the first rule alone. The exception ends here, so the ad that holds the rules still reads.
  try {
    for (const QJsonValue& entry : value.toArray()) rules.append(Rule::fromAnswer(strictObject(entry, u"rules"_s)));
  } catch (const AdParseTypeError&) {
    return {};
  }
  return rules;
}

// These three keep an unset member visible as an explicit null, so the key is present in the text
// and a reader can tell it from an empty text, 0 or false.
QCborValue textOrNull(const std::optional<QString>& text) { return text ? QCborValue(*text) : QCborValue(nullptr); }
QCborValue intOrNull(const std::optional<qint64>& number) { return number ? QCborValue(*number) : QCborValue(nullptr); }
QCborValue boolOrNull(const std::optional<bool>& flag) { return flag ? QCborValue(*flag) : QCborValue(nullptr); }

}  // namespace

// Sets the four texts even when the answer leaves them out, as empty texts, so only `child` can
// stay unset. A text of the wrong kind throws to the caller.
Rule Rule::fromAnswer(const QJsonObject& json) {
  Rule rule;
  rule.type = strictText(json, u"type"_s);
  rule.column = strictText(json, u"column"_s);
  rule.condition = strictText(json, u"condition"_s);
  rule.value = strictText(json, u"value"_s);
  const QJsonValue child = json.value(u"child"_s);
  // The nested call catches its own failures: a bad child empties only the list it stands in, and
  // this rule keeps its four texts. An absent, empty or non-list `child` leaves the member unset,
  // while a list that failed to read gives a set but empty one; operator== tells these two apart.
  if (child.isArray() && !child.toArray().isEmpty()) rule.child = rulesFromAnswer(child);
  return rule;
}

Rule Rule::fromJson(const QJsonObject& json) {
  const PexaMap map(json);
  Rule rule;
  rule.type = map.nullableStringValue(u"type"_s);
  rule.column = map.nullableStringValue(u"column"_s);
  rule.condition = map.nullableStringValue(u"condition"_s);
  rule.value = map.nullableStringValue(u"value"_s);
  const QJsonValue child = json.value(u"child"_s);
  // Here an empty list is kept as a set, empty list, unlike in fromAnswer. Entries that are not
  // objects are dropped one by one and the rest stay, so [rule, 7, rule] gives two children.
  if (child.isArray()) {
    QList<Rule> children;
    for (const QJsonValue& entry : child.toArray()) {
      if (entry.isObject()) children.append(fromJson(entry.toObject()));
    }
    rule.child = children;
  }
  return rule;
}

// Recurses through the children, so the depth of the map follows the depth of the rule tree.
QCborMap Rule::toJson() const {
  QCborMap json;
  json.insert(u"type"_s, textOrNull(type));
  json.insert(u"column"_s, textOrNull(column));
  json.insert(u"condition"_s, textOrNull(condition));
  // The one text written as "" when unset; the three above become null. After a trip through the
  // text an unset `value` can no longer be told from an empty one.
  json.insert(u"value"_s, value.value_or(QString()));
  if (child) {
    QCborArray list;
    for (const Rule& entry : *child) list.append(entry.toJson());
    json.insert(u"child"_s, list);
  } else {
    json.insert(u"child"_s, QCborValue(nullptr));
  }
  return json;
}

// Comparing `child` calls this operator again for each nested rule. Unset and empty differ here,
// for the texts as for the children, and the order of the children counts.
bool Rule::operator==(const Rule& other) const {
  return type == other.type && column == other.column && condition == other.condition && value == other.value &&
         child == other.child;
}

// Coarser than operator== on purpose of the contract, not against it: unset and empty texts or
// child lists hash alike though they compare unequal, which only causes a collision. Equal rules
// must always hash alike, so a member may be mixed in only if operator== compares it too.
size_t qHash(const Rule& rule, size_t seed) {
  QtPrivate::QHashCombine combine;
  seed = combine(seed, rule.type.value_or(QString()));
  seed = combine(seed, rule.column.value_or(QString()));
  seed = combine(seed, rule.condition.value_or(QString()));
  seed = combine(seed, rule.value.value_or(QString()));
  if (rule.child) {
    // Each child is hashed from seed 0 and then combined, so its own hash does not depend on its
    // place; the order still counts through the combining.
    for (const Rule& entry : *rule.child) seed = combine(seed, qHash(entry, 0));
  }
  return seed;
}

// A wrong kind in any member throws, which also abandons the ad and the campaign being read around
// this picture.
Media Media::fromAnswer(const QJsonObject& json) {
  Media media;
  media.media_id = strictInt(json, u"media_id"_s);
  media.position_id = strictInt(json, u"position_id"_s);
  media.banner_id = strictInt(json, u"banner_id"_s);
  media.content_type = strictText(json, u"content_type"_s);
  media.width = strictInt(json, u"width"_s);
  media.height = strictInt(json, u"height"_s);
  media.media_url = strictText(json, u"media_url"_s);
  return media;
}

QCborMap Media::toJson() const {
  return QCborMap{{u"media_id"_s, media_id},     {u"position_id"_s, position_id}, {u"banner_id"_s, banner_id},
          {u"content_type"_s, content_type}, {u"width"_s, width},         {u"height"_s, height},
          {u"media_url"_s, media_url}};
}

AdvertisementPosition AdvertisementPosition::fromAnswer(const QJsonObject& json) {
  return {.position_id = strictInt(json, u"position_id"_s), .position_key = strictText(json, u"position_key"_s)};
}

QCborMap AdvertisementPosition::toJson() const {
  return QCborMap{{u"position_id"_s, position_id}, {u"position_key"_s, position_key}};
}

// Members the answer leaves out become 0, false or empty. `timingEnabled`, `spare` and `resetMark`
// are not read and keep their defaults.
Advertisement Advertisement::fromAnswer(const QJsonObject& json) {
  Advertisement ad;
  ad.advertisement_id = strictInt(json, u"advertisement_id"_s);
  ad.campaign_id = strictInt(json, u"campaign_id"_s);
  ad.group_id = strictInt(json, u"group_id"_s);
  ad.title = strictText(json, u"title"_s);
  ad.description = strictText(json, u"description"_s);
  ad.area_type_id = strictInt(json, u"area_type_id"_s);
  // The entries are kept as raw JSON and their kinds are not checked here.
  ad.areas = strictList(json, u"areas"_s);
  ad.timing_type_id = strictInt(json, u"timing_type_id"_s);
  const QJsonValue timings = json.value(u"timings"_s);
  if (!timings.isUndefined() && !timings.isNull()) {
    const QJsonObject map = strictObject(timings, u"timings"_s);
    // Each value must be a whole number or null, and null becomes 0. A wrong kind throws with the
    // timing's own key in the message, not "timings".
    for (auto it = map.begin(); it != map.end(); ++it) ad.timings.insert(it.key(), strictInt(map, it.key()));
  }
  ad.root_id = strictInt(json, u"root_id"_s);
  ad.parent_id = strictInt(json, u"parent_id"_s);
  ad.level = strictInt(json, u"level"_s);
  ad.is_valid = strictBool(json, u"is_valid"_s);
  ad.is_expired = strictBool(json, u"is_expired"_s);
  ad.is_external = strictBool(json, u"is_external"_s);
  ad.target = strictText(json, u"target"_s);
  ad.track_url = strictText(json, u"track_url"_s);
  ad.landing_url = strictText(json, u"landing_url"_s);
  ad.effective_time_ts = strictText(json, u"effective_time_ts"_s);
  ad.expire_time_ts = strictText(json, u"expire_time_ts"_s);
  // Passed as a raw value because rulesFromAnswer handles any kind: rules that are absent, not a
  // list or malformed all leave the ad without rules. The pictures below are strict, so a
  // malformed one throws.
  ad.rules = rulesFromAnswer(json.value(u"rules"_s));
  for (const QJsonValue& entry : strictList(json, u"medias"_s))
    ad.medias.append(Media::fromAnswer(strictObject(entry, u"medias"_s)));
  return ad;
}

// Uses the key names that fromAnswer reads, so the text can be read back by the strict path; a
// renamed key or changed kind has to change in both. `timingEnabled`, `spare` and `resetMark` are
// not written and are back at their defaults after such a trip.
QCborMap Advertisement::toJson() const {
  QCborMap json;
  json.insert(u"advertisement_id"_s, advertisement_id);
  json.insert(u"campaign_id"_s, campaign_id);
  json.insert(u"group_id"_s, group_id);
  json.insert(u"title"_s, title);
  json.insert(u"description"_s, description);
  json.insert(u"area_type_id"_s, area_type_id);
  json.insert(u"areas"_s, QCborArray::fromJsonArray(areas));
  json.insert(u"timing_type_id"_s, timing_type_id);
  QCborMap timingMap;
  // QMap iterates in key order, so equal timings give the same text whatever order they were
  // inserted in.
  for (auto it = timings.begin(); it != timings.end(); ++it) timingMap.insert(it.key(), it.value());
  json.insert(u"timings"_s, timingMap);
  json.insert(u"root_id"_s, root_id);
  json.insert(u"parent_id"_s, parent_id);
  json.insert(u"level"_s, level);
  json.insert(u"is_valid"_s, is_valid);
  json.insert(u"is_expired"_s, is_expired);
  json.insert(u"is_external"_s, is_external);
  json.insert(u"target"_s, target);
  json.insert(u"track_url"_s, track_url);
  json.insert(u"landing_url"_s, landing_url);
  json.insert(u"effective_time_ts"_s, effective_time_ts);
  json.insert(u"expire_time_ts"_s, expire_time_ts);
  QCborArray ruleList;
  for (const Rule& rule : rules) ruleList.append(rule.toJson());
  json.insert(u"rules"_s, ruleList);
  QCborArray mediaList;
  for (const Media& media : medias) mediaList.append(media.toJson());
  json.insert(u"medias"_s, mediaList);
  return json;
}

// Reads both the back end's answer and the form toJson writes. A malformed ad throws and takes the
// whole campaign with it. An absent `is_free` reads as false, although a Campaign built in code
// starts with true.
Campaign Campaign::fromAnswer(const QJsonObject& json) {
  Campaign campaign;
  campaign.campaign_id = strictInt(json, u"campaign_id"_s);
  campaign.position_id = strictInt(json, u"position_id"_s);
  campaign.title = strictText(json, u"title"_s);
  campaign.sort = strictInt(json, u"sort"_s);
  campaign.is_valid = strictBool(json, u"is_valid"_s);
  // The text form writes the start under effective_time_ts; reading only effective_time would
  // make every list that crossed windows lose its start and show before it starts.
  campaign.effective_time = json.contains(u"effective_time"_s) && !json.value(u"effective_time"_s).isNull()
                                ? strictText(json, u"effective_time"_s)
                                : strictText(json, u"effective_time_ts"_s);
  const QJsonValue position = json.value(u"position"_s);
  // Lenient about the kind only: null or a non-object gives a position with id 0 and an empty key,
  // but an object with a member of the wrong kind still throws. The member is set either way, so a
  // position written as null comes back as that default and not as unset.
  campaign.position = position.isObject() ? AdvertisementPosition::fromAnswer(position.toObject())
                                          : AdvertisementPosition{};
  campaign.expire_time_ts = strictText(json, u"expire_time_ts"_s);
  for (const QJsonValue& entry : strictList(json, u"advertisements"_s))
    campaign.advertisements.append(Advertisement::fromAnswer(strictObject(entry, u"advertisements"_s)));
  campaign.adver_type = strictText(json, u"adver_type"_s);
  campaign.user_id = strictText(json, u"user_id"_s);
  campaign.is_free = strictBool(json, u"is_free"_s);
  campaign.interval_unit = strictText(json, u"interval_unit"_s);
  campaign.interval_value = strictInt(json, u"interval_value"_s);
  campaign.type = strictText(json, u"type"_s);
  campaign.is_loop = strictBool(json, u"is_loop"_s);
  return campaign;
}

QCborMap Campaign::toJson() const {
  QCborMap json;
  json.insert(u"campaign_id"_s, campaign_id);
  json.insert(u"position_id"_s, position_id);
  json.insert(u"title"_s, title);
  json.insert(u"sort"_s, sort);
  json.insert(u"is_valid"_s, is_valid);
  // The start goes out under a different name from the member's. fromAnswer falls back to this key
  // when `effective_time` is absent or null, so both places must keep the same spelling.
  json.insert(u"effective_time_ts"_s, effective_time);
  json.insert(u"expire_time_ts"_s, expire_time_ts);
  json.insert(u"adver_type"_s, adver_type);
  json.insert(u"user_id"_s, user_id);
  json.insert(u"is_free"_s, is_free);
  json.insert(u"interval_unit"_s, interval_unit);
  json.insert(u"interval_value"_s, interval_value);
  json.insert(u"position"_s, position ? QCborValue(position->toJson()) : QCborValue(nullptr));
  QCborArray ads;
  for (const Advertisement& ad : advertisements) ads.append(ad.toJson());
  json.insert(u"advertisements"_s, ads);
  json.insert(u"type"_s, type);
  json.insert(u"is_loop"_s, is_loop);
  return json;
}

// Unset counters are written as 0 and unset texts as "", so the text does not show whether an ad
// was never counted or counted zero times.
QCborMap AdvertisementCache::toJson() const {
  return QCborMap{{u"cam_id"_s, cam_id.value_or(0)},       {u"type"_s, type.value_or(QString())},
          {u"ad_id"_s, ad_id.value_or(QString())}, {u"view_num"_s, view_num.value_or(0)},
          {u"click_num"_s, click_num.value_or(0)}, {u"last_visit_time"_s, last_visit_time.value_or(0)}};
}

AdvertisementCacheData AdvertisementCacheData::fromJson(const QJsonObject& json) {
  const PexaMap map(json);
  return {.advertisementId = map.safeStringValue(u"advertisementId"_s), .camId = map.safeStringValue(u"camId"_s)};
}

QCborMap AdvertisementCacheData::toJson() const {
  return QCborMap{{u"advertisementId"_s, advertisementId}, {u"camId"_s, camId}};
}

AdKeyLimit AdKeyLimit::updateFromJson(const QJsonValue& json) {
  // toObject() gives an empty object for any other kind, so a stray text or list takes the same
  // way as {} and needs no branch of its own.
  const PexaMap map(json.toObject());
  AdKeyLimit limit;
  limit.frequency = map.safeIntValue(u"frequency"_s);
  limit.quantity = map.safeIntValue(u"quantity"_s);
  limit.delay = map.safeIntValue(u"delay"_s);
  limit.third_id = map.safeStringValue(u"third_id"_s);
  limit.request_limit = map.safeBoolValue(u"request_limit"_s);
  limit.request_count = map.safeIntValue(u"request_count"_s);
  limit.last_request_time = map.safeIntValue(u"last_request_time"_s);
  return limit;
}

// Leaves unset members out instead of writing null. A limit that came from updateFromJson has
// every member set and so writes all seven keys.
QCborMap AdKeyLimit::toJson() const {
  QCborMap json;
  if (frequency) json.insert(u"frequency"_s, *frequency);
  if (quantity) json.insert(u"quantity"_s, *quantity);
  if (delay) json.insert(u"delay"_s, *delay);
  if (third_id) json.insert(u"third_id"_s, *third_id);
  if (request_limit) json.insert(u"request_limit"_s, *request_limit);
  if (request_count) json.insert(u"request_count"_s, *request_count);
  if (last_request_time) json.insert(u"last_request_time"_s, *last_request_time);
  return json;
}

AdFrequency AdFrequency::updateFromJson(const QJsonValue& json) {
  const QJsonObject object = json.toObject();
  const PexaMap map(object);
  AdFrequency frequency;
  frequency.userid = map.safeIntValue(u"userid"_s);
  frequency.sdk_platform = map.safeIntValue(u"sdk_platform"_s);
  frequency.ad_vornlight_quantity = map.safeIntValue(u"ad_vornlight_quantity"_s);
  const QJsonValue keys = object.value(u"ad_keys"_s);
  // `ad_keys` stays unset when it is absent or not an object, and is a set, empty map for {}.
  // AdScheduleRules::limitOf treats both as no entry for the position.
  if (keys.isObject()) {
    QMap<QString, AdKeyLimit> limits;
    const QJsonObject entries = keys.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      // An entry that is not an object is skipped. Storing it would give the position a limit with
      // default values, where a skipped one leaves it without a limit.
      if (it.value().isObject()) limits.insert(it.key(), AdKeyLimit::updateFromJson(it.value()));
    }
    frequency.ad_keys = limits;
  }
  frequency.ttl = map.safeIntValue(u"ttl"_s);
  frequency.expire_time = map.safeIntValue(u"expire_time"_s);
  return frequency;
}

// Writes only what is set, `expire_time` included, so the kept copy carries its own freshness
// limit and updateFromJson can restore it.
QCborMap AdFrequency::toJson() const {
  QCborMap json;
  if (userid) json.insert(u"userid"_s, *userid);
  if (sdk_platform) json.insert(u"sdk_platform"_s, *sdk_platform);
  if (ad_vornlight_quantity) json.insert(u"ad_vornlight_quantity"_s, *ad_vornlight_quantity);
  if (ad_keys) {
    QCborMap keys;
    for (auto it = ad_keys->begin(); it != ad_keys->end(); ++it) keys.insert(it.key(), it.value().toJson());
    json.insert(u"ad_keys"_s, keys);
  }
  if (ttl) json.insert(u"ttl"_s, *ttl);
  if (expire_time) json.insert(u"expire_time"_s, *expire_time);
  return json;
}

// Members read with the nullable getters may stay unset; the others are given a value. Which
// getter a member uses matters, because equality and the hash tell an unset number or flag from 0
// or false.
AdvertisementInfo AdvertisementInfo::fromJson(const QJsonObject& json) {
  const PexaMap map(json);
  AdvertisementInfo info;
  info.advertisementId = map.safeIntValue(u"advertisementId"_s);
  info.camId = map.nullableIntValue(u"camId"_s);
  info.title = map.safeStringValue(u"title"_s);
  info.mediaUrl = map.nullableStringValue(u"mediaUrl"_s);
  info.mediaType = map.nullableStringValue(u"mediaType"_s);
  info.mediaId = map.nullableIntValue(u"mediaId"_s);
  info.positionId = map.nullableIntValue(u"positionId"_s);
  info.bannerId = map.nullableIntValue(u"bannerId"_s);
  info.createtime = map.safeStringValue(u"createtime"_s);
  info.expiretime = map.nullableStringValue(u"expiretime"_s);
  info.target = map.safeStringValue(u"target"_s);
  info.description = map.safeStringValue(u"description"_s);
  info.landingUrl = map.safeStringValue(u"landingUrl"_s);
  info.trackUrl = map.safeStringValue(u"trackUrl"_s);
  info.userId = map.safeStringValue(u"userId"_s);
  info.adType = map.safeStringValue(u"adType"_s);
  const QJsonValue rules = json.value(u"ruleList"_s);
  if (rules.isArray()) {
    QList<Rule> list;
    for (const QJsonValue& entry : rules.toArray()) {
      // Non-objects are skipped and the remaining rules stay, where rulesFromAnswer would empty
      // the list. A `ruleList` that is not a list leaves the member unset.
      if (entry.isObject()) list.append(Rule::fromJson(entry.toObject()));
    }
    info.ruleList = list;
  }
  info.free = map.safeBoolValue(u"free"_s);
  info.position = map.safeIntValue(u"position"_s);
  info.isExternal = map.safeBoolValue(u"isExternal"_s);
  info.resetCache = map.nullableBoolValue(u"resetCache"_s);
  info.isLoop = map.nullableBoolValue(u"isLoop"_s);
  return info;
}

// Unset members are written in two ways: `camId`, `expiretime`, `ruleList`, `resetCache` and
// `isLoop` as null, but the media texts as "" and the position, banner and media ids as 0. For the
// second group the text no longer shows that they were unset, so a record may not equal itself
// after a round trip.
QCborMap AdvertisementInfo::toJson() const {
  QCborMap json;
  json.insert(u"advertisementId"_s, advertisementId);
  json.insert(u"camId"_s, intOrNull(camId));
  json.insert(u"title"_s, title);
  json.insert(u"mediaUrl"_s, mediaUrl.value_or(QString()));
  json.insert(u"mediaType"_s, mediaType.value_or(QString()));
  json.insert(u"createtime"_s, createtime);
  json.insert(u"expiretime"_s, textOrNull(expiretime));
  json.insert(u"target"_s, target);
  json.insert(u"description"_s, description);
  json.insert(u"landingUrl"_s, landingUrl);
  json.insert(u"trackUrl"_s, trackUrl);
  json.insert(u"positionId"_s, positionId.value_or(0));
  json.insert(u"bannerId"_s, bannerId.value_or(0));
  json.insert(u"mediaId"_s, mediaId.value_or(0));
  json.insert(u"userId"_s, userId);
  json.insert(u"adType"_s, adType);
  if (ruleList) {
    QCborArray list;
    for (const Rule& rule : *ruleList) list.append(rule.toJson());
    json.insert(u"ruleList"_s, list);
  } else {
    json.insert(u"ruleList"_s, QCborValue(nullptr));
  }
  json.insert(u"free"_s, free);
  json.insert(u"position"_s, position);
  json.insert(u"isExternal"_s, isExternal);
  json.insert(u"resetCache"_s, boolOrNull(resetCache));
  json.insert(u"isLoop"_s, boolOrNull(isLoop));
  return json;
}

// Equality is defaulted and takes in each new member by itself, while this list is kept by hand. A
// member left out here costs only collisions; one mixed in that equality ignores would break
// lookups in hashed containers.
size_t qHash(const AdvertisementInfo& info, size_t seed) {
  QtPrivate::QHashCombine combine;
  // Shifts set values by one so that unset hashes as 0 and a set 0 as 1. A set -1 shares 0 with
  // unset, which is a mere collision.
  const auto number = [](const std::optional<qint64>& value) { return value ? *value + 1 : qint64(0); };
  // Unset, false and true become 0, 1 and 2.
  const auto flag = [](const std::optional<bool>& value) { return value ? int(*value) + 1 : 0; };
  seed = combine(seed, info.advertisementId);
  seed = combine(seed, number(info.camId));
  seed = combine(seed, info.title);
  seed = combine(seed, info.mediaUrl.value_or(QString()));
  seed = combine(seed, info.mediaType.value_or(QString()));
  seed = combine(seed, number(info.mediaId));
  seed = combine(seed, number(info.positionId));
  seed = combine(seed, number(info.bannerId));
  seed = combine(seed, info.createtime);
  seed = combine(seed, info.expiretime.value_or(QString()));
  seed = combine(seed, info.target);
  seed = combine(seed, info.description);
  seed = combine(seed, info.landingUrl);
  seed = combine(seed, info.trackUrl);
  seed = combine(seed, info.userId);
  seed = combine(seed, info.adType);
  if (info.ruleList) {
    // An unset list and an empty one both add nothing and hash alike; equality still separates
    // them.
    for (const Rule& rule : *info.ruleList) seed = combine(seed, ::qHash(rule, 0));
  }
  seed = combine(seed, info.free);
  seed = combine(seed, info.position);
  seed = combine(seed, info.isExternal);
  seed = combine(seed, flag(info.resetCache));
  seed = combine(seed, flag(info.isLoop));
  return seed;
}
