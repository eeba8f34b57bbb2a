/*
 * Turns the ad records into the box store's binary form and back. A write sends the count and then
 * the numbered values through FieldWriter; a read first gathers all pairs into a hash with
 * readFields and then picks them by number, so their order in the stream is free and unknown
 * numbers are passed over. The field numbers are the contract between the write and the read of
 * one record, so a new field needs a new number in both and a higher count. The two register
 * functions hand the adapters to a registry.
 */
#include "ad_box_adapters.h"

#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <memory>

#include "ad_records.h"

namespace {

using Fields = QHash<int, QVariant>;

// Takes a count byte and then that many pairs of number and value. Each value is read even if no
// adapter wants its number, because the next pair begins right behind it. If a number comes twice,
// the later value wins.
Fields readFields(BoxBinaryReader& reader) {
  Fields fields;
  const int count = reader.readByte();
  for (int i = 0; i < count; ++i) {
    const int number = reader.readByte();
    fields.insert(number, reader.read());
  }
  return fields;
}

// Sends the count when it is built, ahead of any field. The count has to equal the number of put
// calls that follow, as readFields relies on it alone to know where the record ends. It keeps a
// reference, so the writer must outlive it.
class FieldWriter {
 public:
  FieldWriter(BoxBinaryWriter& writer, int count) : _writer(writer) { _writer.writeByte(quint8(count)); }
  void put(int number, const QVariant& value) {
    _writer.writeByte(quint8(number));
    _writer.write(value);
  }

 private:
  BoxBinaryWriter& _writer;
};

// An empty optional is still written, as a null value, so the field count stays fixed. On reading,
// setOptional passes over the null and the member stays empty, which keeps "not set" apart from 0,
// false or an empty text.
QVariant orNull(const std::optional<QString>& text) { return text ? QVariant(*text) : QVariant(); }
QVariant orNull(const std::optional<qint64>& number) { return number ? QVariant(*number) : QVariant(); }
QVariant orNull(const std::optional<bool>& flag) { return flag ? QVariant(*flag) : QVariant(); }

// Wraps each record in a variant of its own type, which is what lets the store pick the adapter
// for a nested record.
template <typename T>
QVariantList listOf(const QList<T>& records) {
  QVariantList list;
  for (const T& record : records) list.append(QVariant::fromValue(record));
  return list;
}

// The reverse of listOf. Entries of another type are dropped without an error, so the result can
// be shorter than the stored list; a missing or null field gives an empty list.
template <typename T>
QList<T> recordsOf(const QVariant& value) {
  QList<T> records;
  for (const QVariant& entry : value.toList()) {
    if (entry.canConvert<T>()) records.append(entry.value<T>());
  }
  return records;
}

// A null is treated like a missing field and leaves the member as it was. A value that is there
// but cannot be read as a number sets the member to 0.
void setInt(const Fields& fields, int number, qint64& member) {
  if (const auto it = fields.constFind(number); it != fields.cend() && !it->isNull()) member = it->toLongLong();
}
void setText(const Fields& fields, int number, QString& member) {
  if (const auto it = fields.constFind(number); it != fields.cend() && !it->isNull()) member = it->toString();
}
void setBool(const Fields& fields, int number, bool& member) {
  if (const auto it = fields.constFind(number); it != fields.cend() && !it->isNull()) member = it->toBool();
}
// Fills the optional only from a value that is not null. A value that does not convert to T still
// fills it, with a default T.
template <typename T>
void setOptional(const Fields& fields, int number, std::optional<T>& member) {
  if (const auto it = fields.constFind(number); it != fields.cend() && !it->isNull()) member = it->value<T>();
}

}  // namespace

// Campaign
void CampaignAdapter::write(BoxBinaryWriter& writer, const QVariant& value) const {
  const Campaign c = value.value<Campaign>();
  // Sixteen fields, numbered 0 to 15; the count is one more than the last number.
  FieldWriter out(writer, 16);
  out.put(0, c.campaign_id);
  out.put(1, c.position_id);
  out.put(2, c.title);
  out.put(3, c.sort);
  out.put(4, c.is_valid);
  out.put(5, c.effective_time);
  // A campaign without a position stores null here, and the type test in read turns that back into
  // an empty optional.
  out.put(6, c.position ? QVariant::fromValue(*c.position) : QVariant());
  out.put(7, c.expire_time_ts);
  out.put(8, listOf(c.advertisements));
  out.put(9, c.adver_type);
  out.put(10, c.user_id);
  out.put(11, c.is_free);
  out.put(12, c.interval_unit);
  out.put(13, c.interval_value);
  out.put(14, c.type);
  out.put(15, c.is_loop);
}

// Begins with a default Campaign and overwrites only what the stream holds, so a record written
// with fewer fields can still be read.
QVariant CampaignAdapter::read(BoxBinaryReader& reader) const {
  const Fields f = readFields(reader);
  Campaign c;
  setInt(f, 0, c.campaign_id);
  setInt(f, 1, c.position_id);
  setText(f, 2, c.title);
  setInt(f, 3, c.sort);
  setBool(f, 4, c.is_valid);
  setText(f, 5, c.effective_time);
  // For a missing number the hash returns an invalid variant, which does not convert, so missing,
  // null and wrongly typed values all leave the position empty.
  if (f.value(6).canConvert<AdvertisementPosition>()) c.position = f.value(6).value<AdvertisementPosition>();
  setText(f, 7, c.expire_time_ts);
  c.advertisements = recordsOf<Advertisement>(f.value(8));
  setText(f, 9, c.adver_type);
  setText(f, 10, c.user_id);
  setBool(f, 11, c.is_free);
  setText(f, 12, c.interval_unit);
  setInt(f, 13, c.interval_value);
  setText(f, 14, c.type);
  setBool(f, 15, c.is_loop);
  return QVariant::fromValue(c);
}

// AdvertisementPosition
void AdvertisementPositionAdapter::write(BoxBinaryWriter& writer, const QVariant& value) const {
  const AdvertisementPosition p = value.value<AdvertisementPosition>();
  FieldWriter out(writer, 2);
  out.put(0, p.position_id);
  out.put(1, p.position_key);
}

QVariant AdvertisementPositionAdapter::read(BoxBinaryReader& reader) const {
  const Fields f = readFields(reader);
  AdvertisementPosition p;
  setInt(f, 0, p.position_id);
  setText(f, 1, p.position_key);
  return QVariant::fromValue(p);
}

// Advertisement
void AdvertisementAdapter::write(BoxBinaryWriter& writer, const QVariant& value) const {
  const Advertisement a = value.value<Advertisement>();
  // Twenty-five fields, numbered 0 to 24, in the same numbering as the read below.
  FieldWriter out(writer, 25);
  out.put(0, a.advertisement_id);
  out.put(1, a.campaign_id);
  out.put(2, a.group_id);
  out.put(3, a.title);
  out.put(4, a.description);
  out.put(5, a.area_type_id);
  // The JSON array travels as a plain variant list, which needs no adapter of its own; read builds
  // the array again from that list.
  out.put(6, a.areas.toVariantList());
  out.put(7, a.timing_type_id);
  out.put(8, a.timingEnabled);
  // The store takes variants, so the typed map is copied entry by entry. Each value is a 64-bit
  // number whose bits CampaignUtils::isMatchTiming tests by hour.
  QVariantMap timings;
  for (auto it = a.timings.begin(); it != a.timings.end(); ++it) timings.insert(it.key(), it.value());
  out.put(9, timings);
  out.put(10, a.root_id);
  out.put(11, a.parent_id);
  out.put(12, a.level);
  out.put(13, a.is_valid);
  out.put(14, a.is_expired);
  out.put(15, a.is_external);
  out.put(16, a.target);
  out.put(17, a.track_url);
  out.put(18, a.landing_url);
  out.put(19, a.effective_time_ts);
  out.put(20, a.expire_time_ts);
  out.put(21, orNull(a.spare));
  out.put(22, listOf(a.rules));
  out.put(23, listOf(a.medias));
  out.put(24, orNull(a.resetMark));
}

QVariant AdvertisementAdapter::read(BoxBinaryReader& reader) const {
  const Fields f = readFields(reader);
  Advertisement a;
  setInt(f, 0, a.advertisement_id);
  setInt(f, 1, a.campaign_id);
  setInt(f, 2, a.group_id);
  setText(f, 3, a.title);
  setText(f, 4, a.description);
  setInt(f, 5, a.area_type_id);
  a.areas = QJsonArray::fromVariantList(f.value(6).toList());
  setInt(f, 7, a.timing_type_id);
  setBool(f, 8, a.timingEnabled);
  const QVariantMap timings = f.value(9).toMap();
  // An entry that is not a number becomes 0, a mask with no hour set, so isMatchTiming refuses the
  // ad for that day or month.
  for (auto it = timings.begin(); it != timings.end(); ++it) a.timings.insert(it.key(), it.value().toLongLong());
  setInt(f, 10, a.root_id);
  setInt(f, 11, a.parent_id);
  setInt(f, 12, a.level);
  setBool(f, 13, a.is_valid);
  setBool(f, 14, a.is_expired);
  setBool(f, 15, a.is_external);
  setText(f, 16, a.target);
  setText(f, 17, a.track_url);
  setText(f, 18, a.landing_url);
  setText(f, 19, a.effective_time_ts);
  setText(f, 20, a.expire_time_ts);
  // Unlike the fields around it, this one and field 24 can come back empty, matching the nulls
  // that orNull wrote.
  setOptional(f, 21, a.spare);
  a.rules = recordsOf<Rule>(f.value(22));
  a.medias = recordsOf<Media>(f.value(23));
  setOptional(f, 24, a.resetMark);
  return QVariant::fromValue(a);
}

// Rule
void RuleAdapter::write(BoxBinaryWriter& writer, const QVariant& value) const {
  const Rule r = value.value<Rule>();
  FieldWriter out(writer, 5);
  out.put(0, orNull(r.type));
  out.put(1, orNull(r.column));
  out.put(2, orNull(r.condition));
  out.put(3, orNull(r.value));
  // Child rules are records of the same type, so they are written through this adapter again, down
  // to the leaves of the tree. No list is stored as null and an empty list as an empty list.
  out.put(4, r.child ? QVariant(listOf(*r.child)) : QVariant());
}

QVariant RuleAdapter::read(BoxBinaryReader& reader) const {
  const Fields f = readFields(reader);
  Rule r;
  setOptional(f, 0, r.type);
  setOptional(f, 1, r.column);
  setOptional(f, 2, r.condition);
  setOptional(f, 3, r.value);
  // Only a value that is not null sets the child list, so "no list" and "empty list" stay distinct
  // after a round trip, although evaluateRule treats both alike.
  if (f.contains(4) && !f.value(4).isNull()) r.child = recordsOf<Rule>(f.value(4));
  return QVariant::fromValue(r);
}

// Media
void MediaAdapter::write(BoxBinaryWriter& writer, const QVariant& value) const {
  const Media m = value.value<Media>();
  FieldWriter out(writer, 7);
  out.put(0, m.media_id);
  out.put(1, m.position_id);
  out.put(2, m.banner_id);
  out.put(3, m.content_type);
  out.put(4, m.width);
  out.put(5, m.height);
  out.put(6, m.media_url);
}

// The width and height read here feed AdvertisementFilter::filterMedia, where a size of 0 adds
// nothing to the score.
QVariant MediaAdapter::read(BoxBinaryReader& reader) const {
  const Fields f = readFields(reader);
  Media m;
  setInt(f, 0, m.media_id);
  setInt(f, 1, m.position_id);
  setInt(f, 2, m.banner_id);
  setText(f, 3, m.content_type);
  setInt(f, 4, m.width);
  setInt(f, 5, m.height);
  setText(f, 6, m.media_url);
  return QVariant::fromValue(m);
}

// AdvertisementCache
void AdvertisementCacheAdapter::write(BoxBinaryWriter& writer, const QVariant& value) const {
  const AdvertisementCache c = value.value<AdvertisementCache>();
  // All six fields are optional. A counter that was never set is stored as null rather than 0, and
  // AdChoiceCounters reads it as 0 when it looks the record up.
  FieldWriter out(writer, 6);
  out.put(0, orNull(c.cam_id));
  out.put(1, orNull(c.type));
  out.put(2, orNull(c.ad_id));
  out.put(3, orNull(c.view_num));
  out.put(4, orNull(c.click_num));
  out.put(5, orNull(c.last_visit_time));
}

// The ad id and type must survive the round trip, because AdChoiceCounters::find compares both
// before it accepts a record.
QVariant AdvertisementCacheAdapter::read(BoxBinaryReader& reader) const {
  const Fields f = readFields(reader);
  AdvertisementCache c;
  setOptional(f, 0, c.cam_id);
  setOptional(f, 1, c.type);
  setOptional(f, 2, c.ad_id);
  setOptional(f, 3, c.view_num);
  setOptional(f, 4, c.click_num);
  setOptional(f, 5, c.last_visit_time);
  return QVariant::fromValue(c);
}

// Each type named here has to be the one that the same adapter's write extracts and its read
// returns. With another type, the extraction in write would yield a default record instead of the
// stored one.
QMetaType CampaignAdapter::valueType() const { return QMetaType::fromType<Campaign>(); }
QMetaType AdvertisementPositionAdapter::valueType() const { return QMetaType::fromType<AdvertisementPosition>(); }
QMetaType AdvertisementAdapter::valueType() const { return QMetaType::fromType<Advertisement>(); }
QMetaType RuleAdapter::valueType() const { return QMetaType::fromType<Rule>(); }
QMetaType MediaAdapter::valueType() const { return QMetaType::fromType<Media>(); }
QMetaType AdvertisementCacheAdapter::valueType() const { return QMetaType::fromType<AdvertisementCache>(); }

void registerCampaignAdapters(BoxTypeRegistry& registry) {
  const std::shared_ptr<const BoxTypeAdapter> adapters[] = {
      std::make_shared<CampaignAdapter>(), std::make_shared<AdvertisementPositionAdapter>(),
      std::make_shared<AdvertisementAdapter>(), std::make_shared<MediaAdapter>(), std::make_shared<RuleAdapter>()};
  for (const auto& adapter : adapters) {
    // The test is made for each id separately, so a registry that already holds some of the five
    // gets just the others, and a second call changes nothing.
    if (!registry.isRegistered(adapter->typeId())) registry.registerAdapter(adapter);
  }
}

// Id 10 lies outside the campaign adapters' range, so both sets can share one registry. The id is
// static, which allows the test before an adapter is created.
void registerCounterAdapters(BoxTypeRegistry& registry) {
  if (!registry.isRegistered(AdvertisementCacheAdapter::kTypeId))
    registry.registerAdapter(std::make_shared<AdvertisementCacheAdapter>());
}
