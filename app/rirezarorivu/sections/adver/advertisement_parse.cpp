/*
 * Converts campaign lists and counter records between their JSON forms and the types used by the
 * ad code. The server answer and the text passed between windows share parseCampaigns, which takes
 * overrides only for the answer. Text that is empty or not a JSON object gives an empty result,
 * whereas a campaign entry of the wrong kind throws AdParseTypeError, which callers must be ready
 * to catch.
 */
#include "advertisement_parse.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>

#include "ordered_json.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Guards each list element: a non-object throws, with the list's name in the message, because
// toObject would quietly turn it into an empty object.
QJsonObject objectOf(const QJsonValue& value, const QString& what) {
  if (!value.isObject()) throw AdParseTypeError(u"'"_s + what + u"' is not a Map"_s);
  return value.toObject();
}

// Absent and null both give none. A number is cut to an integer, so 2.7 gives 2, while a string
// such as "3" throws instead of being converted.
std::optional<qint64> strictCounter(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isDouble()) throw AdParseTypeError(u"'"_s + key + u"' is not an int"_s);
  return qint64(value.toDouble());
}

}  // namespace

QList<Campaign> AdvertisementParse::parseCampaigns(const QJsonValue& data, const Overrides& overrides) {
  if (!data.isObject()) return {};
  const QJsonValue list = data.toObject().value(u"campaigns"_s);
  // A missing list, a value of another kind and an empty array all end the same way, without an
  // exception.
  if (!list.isArray() || list.toArray().isEmpty()) return {};
  QList<Campaign> campaigns;
  for (const QJsonValue& entry : list.toArray()) {
    // One entry that is not an object ends the whole parse with an exception, and the campaigns
    // read before it are lost with it.
    Campaign campaign = Campaign::fromAnswer(objectOf(entry, u"campaigns"_s));
    // An override replaces what the entry itself gave. Text passed between windows is parsed
    // without overrides, so those fields stay as fromAnswer read them.
    if (overrides.userId) campaign.user_id = *overrides.userId;
    if (overrides.advertisementKey) campaign.adver_type = *overrides.advertisementKey;
    if (overrides.isFree) campaign.is_free = *overrides.isFree;
    campaigns.append(std::move(campaign));
  }
  return campaigns;
}

QList<Advertisement> AdvertisementParse::parseAdvertisements(const QJsonValue& data) {
  QList<Advertisement> ads;
  // toArray gives an empty array for any other kind of value, so a missing list yields no ads and
  // does not throw. parseMedias relies on the same.
  for (const QJsonValue& entry : data.toArray()) ads.append(Advertisement::fromAnswer(objectOf(entry, u"advertisements"_s)));
  return ads;
}

QList<Media> AdvertisementParse::parseMedias(const QJsonValue& data) {
  QList<Media> medias;
  for (const QJsonValue& entry : data.toArray()) medias.append(Media::fromAnswer(objectOf(entry, u"medias"_s)));
  return medias;
}

QList<Campaign> AdvertisementParse::parseCampaignsFromJson(const QString& text) {
  if (text.isEmpty()) return {};
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return {};
  return parseCampaigns(document.object());
}

QString AdvertisementParse::convertCampaignsToJson(const QList<Campaign>& campaigns) {
  // Built as CBOR values and written by orderedJson, under the same campaigns key that
  // parseCampaigns looks for.
  QCborArray list;
  for (const Campaign& campaign : campaigns) list.append(campaign.toJson());
  return QString::fromUtf8(vn::tool::orderedJson(QCborValue(QCborMap{{u"campaigns"_s, list}})));
}

std::optional<AdvertisementCache> AdvertisementParse::parseAdvertisementCache(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject json = document.object();
  // A counter of the wrong kind discards the whole record, so the ad counts as having none. Absent
  // counters become 0, and a type or ad id that is not a string becomes an empty string instead of
  // failing the record.
  try {
    AdvertisementCache record;
    record.cam_id = strictCounter(json, u"cam_id"_s).value_or(0);
    record.type = json.value(u"type"_s).isString() ? json.value(u"type"_s).toString() : QString();
    record.ad_id = json.value(u"ad_id"_s).isString() ? json.value(u"ad_id"_s).toString() : QString();
    record.view_num = strictCounter(json, u"view_num"_s).value_or(0);
    record.click_num = strictCounter(json, u"click_num"_s).value_or(0);
    record.last_visit_time = strictCounter(json, u"last_visit_time"_s).value_or(0);
    return record;
  } catch (const AdParseTypeError&) {
    return std::nullopt;
  }
}

QString AdvertisementParse::convertAdvertisementCache(const std::optional<AdvertisementCache>& record) {
  // None becomes the empty text, and parseAdvertisementCache reads that back as none, so the two
  // functions mirror each other.
  if (!record) return {};
  return QString::fromUtf8(vn::tool::orderedJson(QCborValue(record->toJson())));
}
