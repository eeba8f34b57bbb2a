#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCborMap>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QMetaType>
#include <QtCore/QString>

#include <optional>
#include <stdexcept>

// The records of the advertising engine: what the back end answers, the JSON text that crosses
// windows and preferences, and what the two ad boxes keep (box type ids in brackets).
//
// The JSON forms (toJson) keep their keys in the order the records define them; their text is
// written with vn::tool::orderedJson.
//
// Reading the back end's answer is strict: a present value of the wrong JSON kind throws
// AdParseTypeError, so that one malformed campaign cannot slip through half read. The window and
// preference forms are read leniently.

class AdParseTypeError : public std::runtime_error {
 public:
  explicit AdParseTypeError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromUtf8(what()); }
};

// [3] One exhaustion rule; `type` is the connective ("and"/"or") to what stands before it.
struct Rule {
  std::optional<QString> type;
  std::optional<QString> column;
  std::optional<QString> condition;
  std::optional<QString> value;
  std::optional<QList<Rule>> child;

  // The back end's form; a child list that fails to read leaves the rule without children.
  static Rule fromAnswer(const QJsonObject& json);
  // The lenient form of an ad's `ruleList`.
  static Rule fromJson(const QJsonObject& json);
  QCborMap toJson() const;

  // Out of line: a defaulted comparison would ask Qt's list traits about the incomplete type.
  bool operator==(const Rule& other) const;
};
size_t qHash(const Rule& rule, size_t seed = 0);

// [4] One picture of an ad.
struct Media {
  qint64 media_id = 0;
  qint64 position_id = 0;
  qint64 banner_id = 0;
  QString content_type;
  qint64 width = 0;
  qint64 height = 0;
  QString media_url;

  static Media fromAnswer(const QJsonObject& json);
  QCborMap toJson() const;
  bool operator==(const Media&) const = default;
};

// [1]
struct AdvertisementPosition {
  qint64 position_id = 0;
  QString position_key;

  static AdvertisementPosition fromAnswer(const QJsonObject& json);
  QCborMap toJson() const;
  bool operator==(const AdvertisementPosition&) const = default;
};

// [2] One ad of a campaign.
struct Advertisement {
  qint64 advertisement_id = 0;
  qint64 campaign_id = 0;
  qint64 group_id = 0;
  QString title;
  QString description;
  qint64 area_type_id = 0;
  QJsonArray areas;
  qint64 timing_type_id = 0;
  // No answer sets it; while it is false the timing check passes every ad.
  bool timingEnabled = false;
  QMap<QString, qint64> timings;
  qint64 root_id = 0;
  qint64 parent_id = 0;
  qint64 level = 0;
  bool is_valid = false;
  bool is_expired = false;
  bool is_external = false;
  QString target;
  QString track_url;
  QString landing_url;
  QString effective_time_ts;
  QString expire_time_ts;
  std::optional<QString> spare;
  QList<Rule> rules;
  QList<Media> medias;
  // Set while an ad is chosen: showing it resets its counters once more.
  std::optional<bool> resetMark;

  static Advertisement fromAnswer(const QJsonObject& json);
  QCborMap toJson() const;
  bool operator==(const Advertisement&) const = default;
};

// [0] One campaign of a position.
struct Campaign {
  qint64 campaign_id = 0;
  qint64 position_id = 0;
  QString title;
  qint64 sort = 0;
  bool is_valid = false;
  QString effective_time;
  std::optional<AdvertisementPosition> position;
  QString expire_time_ts;
  QList<Advertisement> advertisements;
  QString adver_type;
  QString user_id;
  bool is_free = true;
  QString interval_unit;
  qint64 interval_value = 0;
  QString type;
  bool is_loop = false;

  static Campaign fromAnswer(const QJsonObject& json);
  QCborMap toJson() const;
  bool operator==(const Campaign&) const = default;
};

// [10] The counters of one ad at one position, kept under the ad id.
struct AdvertisementCache {
  std::optional<qint64> cam_id;
  std::optional<QString> type;
  std::optional<QString> ad_id;
  std::optional<qint64> view_num;
  std::optional<qint64> click_num;
  std::optional<qint64> last_visit_time;

  QCborMap toJson() const;
  bool operator==(const AdvertisementCache&) const = default;
};

// The last ad shown at a position for a user (a preference).
struct AdvertisementCacheData {
  QString advertisementId;
  QString camId;

  static AdvertisementCacheData fromJson(const QJsonObject& json);
  QCborMap toJson() const;
  bool operator==(const AdvertisementCacheData&) const = default;
};

// The frequency entry of one position; the request counter kept per position has the same shape.
struct AdKeyLimit {
  std::optional<qint64> frequency;
  std::optional<qint64> quantity;
  std::optional<qint64> delay;
  std::optional<QString> third_id;
  std::optional<bool> request_limit;
  std::optional<qint64> request_count;
  std::optional<qint64> last_request_time;

  // Every member set afterwards; anything but an object reads as {}.
  static AdKeyLimit updateFromJson(const QJsonValue& json);
  QCborMap toJson() const;
  bool operator==(const AdKeyLimit&) const = default;
};

// The back end's frequency configuration of the signed-in user.
struct AdFrequency {
  std::optional<qint64> userid;
  std::optional<qint64> sdk_platform;
  std::optional<qint64> ad_vornlight_quantity;
  std::optional<QMap<QString, AdKeyLimit>> ad_keys;
  std::optional<qint64> ttl;
  // Set by the client: until when the kept copy is fresh (Unix seconds).
  std::optional<qint64> expire_time;

  static AdFrequency updateFromJson(const QJsonValue& json);
  QCborMap toJson() const;
  bool operator==(const AdFrequency&) const = default;
};

// The chosen ad, flattened with its campaign and its best-fitting picture: what views, windows and
// click handling use, in every engine. Fields in the order equality and the hash use.
struct AdvertisementInfo {
  qint64 advertisementId = 0;
  std::optional<qint64> camId;
  QString title;
  std::optional<QString> mediaUrl;
  std::optional<QString> mediaType;
  std::optional<qint64> mediaId;
  std::optional<qint64> positionId;
  std::optional<qint64> bannerId;
  QString createtime;
  std::optional<QString> expiretime;
  QString target;
  QString description;
  QString landingUrl;
  QString trackUrl;
  QString userId;
  QString adType;
  std::optional<QList<Rule>> ruleList;
  bool free = false;
  qint64 position = 0;
  bool isExternal = false;
  std::optional<bool> resetCache;
  std::optional<bool> isLoop;

  static AdvertisementInfo fromJson(const QJsonObject& json);
  QCborMap toJson() const;
  bool operator==(const AdvertisementInfo&) const = default;
};
size_t qHash(const AdvertisementInfo& info, size_t seed = 0);

// The engine's own code names it in its namespace.
namespace adver {
using AdvertisementInfo = ::AdvertisementInfo;
}  // namespace adver

Q_DECLARE_METATYPE(Rule)
Q_DECLARE_METATYPE(Media)
Q_DECLARE_METATYPE(AdvertisementPosition)
Q_DECLARE_METATYPE(Advertisement)
Q_DECLARE_METATYPE(Campaign)
Q_DECLARE_METATYPE(AdvertisementCache)
Q_DECLARE_METATYPE(AdvertisementInfo)
