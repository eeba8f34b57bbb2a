/*
 * Checks how ad records are read from a back end answer, written out as ordered JSON and stored in
 * box binary form, and that each way back gives an equal record. Most tests start from one full
 * campaign answer, parse it and push the result through one of these forms. Reading is strict for
 * campaigns, where a wrong kind rejects the whole answer, and lenient for the frequency and
 * shown-ad records, which convert texts to numbers. The binary tests need the adapters registered
 * before a writer or reader is used. The last test compares the report texts of the ad positions.
 */
#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include "ad_box_adapters.h"
#include "ad_records.h"
#include "ad_stores.h"
#include "advertisement_parse.h"
#include "box_store_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Malformed text does not fail here but gives an empty object, so a typo in a literal shows up as
// a campaign list that is missing.
QJsonObject jsonOf(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// A campaign answer with every kind of field set to something that is not its default.
QJsonObject fullAnswer() {
  // Nests a position, a rule with a child rule and a medium, so one parse reaches every record
  // type below a campaign. The campaign's start is under effective_time here, while the text form
  // writes it as effective_time_ts.
  return jsonOf(R"({"campaigns":[{"campaign_id":7,"position_id":3,"title":"Spring","sort":2,"is_valid":true,
    "effective_time":"1700000000","expire_time_ts":"1900000000","position":{"position_id":3,"position_key":"VN_UIKIT_HOME"},
    "interval_unit":"d","interval_value":1,"type":"marketing","is_loop":true,"is_free":false,
    "advertisements":[{"advertisement_id":71,"campaign_id":7,"group_id":5,"title":"Buy","description":"Now",
      "area_type_id":1,"areas":[1,2],"timing_type_id":1,"timings":{"1":-1},"root_id":9,"parent_id":8,"level":1,
      "is_valid":true,"is_expired":false,"is_external":true,"target":"_self","track_url":"http://t/x?a=1",
      "landing_url":"vncc://device","effective_time_ts":"1","expire_time_ts":"0",
      "rules":[{"type":"and","column":"views_num","condition":"ge","value":"3",
                "child":[{"type":"or","column":"clicks_num","condition":"ge","value":"1"}]}],
      "medias":[{"media_id":11,"position_id":3,"banner_id":4,"content_type":"image","width":440,"height":240,
                 "media_url":"http://m/a.png"}]}]}]})");
}

// A QCborMap keeps its keys in insertion order, while a QJsonObject sorts them. Only the former
// can show the order in which a record writes its fields.
QStringList keysOf(const QCborMap& map) {
  QStringList keys;
  for (auto it = map.begin(); it != map.end(); ++it) keys << it.key().toString();
  return keys;
}
[[maybe_unused]] QStringList keysOf(const QJsonObject& object) { return object.keys(); }

// Splits at single spaces, so where a list runs over several literals each part has to end in
// exactly one space; a second one would add an empty word.
QStringList words(const char* text) { return QString::fromLatin1(text).split(u' '); }

}  // namespace

TEST(AdRecords, JsonFormsListTheirKeysInTheRecordsOrder) {
  const QList<Campaign> campaigns = AdvertisementParse::parseCampaigns(fullAnswer());
  ASSERT_EQ(campaigns.size(), 1);
  const Campaign& campaign = campaigns.first();
  const Advertisement& ad = campaign.advertisements.first();
  // Built from an empty object to show that the record writes its full set of keys even when none
  // was read.
  AdKeyLimit limit = AdKeyLimit::updateFromJson(QJsonObject{});
  AdFrequency frequency = AdFrequency::updateFromJson(jsonOf(R"({"userid":1,"ad_keys":{"K":{}},"ttl":60})"));
  AdvertisementCache counter{7, u"K"_s, u"71"_s, 1, 2, 3};
  // Each row pairs the keys a record writes with the expected ones, in order. A new field has to
  // be added to its row at the place where toJson() inserts it.
  const struct {
    const char* name;
    QStringList keys;
    QStringList expected;
  } cases[] = {
      {"campaign", keysOf(campaign.toJson()),
       words("campaign_id position_id title sort is_valid effective_time_ts expire_time_ts adver_type user_id is_free "
             "interval_unit interval_value position advertisements type is_loop")},
      {"advertisement", keysOf(ad.toJson()),
       words("advertisement_id campaign_id group_id title description area_type_id areas timing_type_id timings root_id "
             "parent_id level is_valid is_expired is_external target track_url landing_url effective_time_ts "
             "expire_time_ts rules medias")},
      {"media", keysOf(ad.medias.first().toJson()),
       words("media_id position_id banner_id content_type width height media_url")},
      {"rule", keysOf(ad.rules.first().toJson()), words("type column condition value child")},
      {"position", keysOf(campaign.position->toJson()), words("position_id position_key")},
      {"counter", keysOf(counter.toJson()), words("cam_id type ad_id view_num click_num last_visit_time")},
      {"key limit", keysOf(limit.toJson()),
       words("frequency quantity delay third_id request_limit request_count last_request_time")},
      {"frequency", keysOf(frequency.toJson()), words("userid sdk_platform ad_vornlight_quantity ad_keys ttl expire_time")},
      {"last shown", keysOf(AdvertisementCacheData{u"71"_s, u"7"_s}.toJson()), words("advertisementId camId")},
      {"shown ad", keysOf(adver::AdvertisementInfo().toJson()),
       words("advertisementId camId title mediaUrl mediaType createtime expiretime target description landingUrl "
             "trackUrl positionId bannerId mediaId userId adType ruleList free position isExternal resetCache isLoop")},
  };
  // EXPECT_EQ and the row's name let a single run report every record whose order differs.
  for (const auto& c : cases) EXPECT_EQ(c.keys, c.expected) << c.name;
  // The text forms keep the order too.
  const QString text = AdvertisementParse::convertCampaignsToJson(campaigns);
  // The text is compared as a prefix because parsing it back would lose the order this check is
  // about.
  EXPECT_TRUE(text.startsWith(u"{\"campaigns\":[{\"campaign_id\":7,\"position_id\":3,\"title\":\"Spring\",\"sort\":2,"_s))
      << text.toStdString();
  EXPECT_TRUE(text.contains(u"{\"media_id\":11,\"position_id\":3,\"banner_id\":4,\"content_type\":\"image\","_s))
      << text.toStdString();
}

TEST(AdRecords, AnswerReadsEveryFieldAndOverridesMarkTheList) {
  // The overrides belong to the request, not to the answer: the user and the key are absent from
  // the campaign JSON and are stamped on each parsed campaign.
  const QList<Campaign> campaigns = AdvertisementParse::parseCampaigns(
      fullAnswer(), {.userId = u"300001"_s, .advertisementKey = u"VN_UIKIT_HOME"_s, .isFree = true});
  ASSERT_EQ(campaigns.size(), 1);
  const Campaign& c = campaigns.first();
  EXPECT_EQ(c.campaign_id, 7);
  EXPECT_EQ(c.effective_time, u"1700000000"_s);
  EXPECT_EQ(c.user_id, u"300001"_s);
  EXPECT_EQ(c.adver_type, u"VN_UIKIT_HOME"_s);
  // The answer says is_free false, so true shows that the override wins over the value that was
  // read.
  EXPECT_TRUE(c.is_free);
  ASSERT_TRUE(c.position);
  EXPECT_EQ(c.position->position_key, u"VN_UIKIT_HOME"_s);
  ASSERT_EQ(c.advertisements.size(), 1);
  const Advertisement& ad = c.advertisements.first();
  EXPECT_EQ(ad.timings.value(u"1"_s), -1);
  ASSERT_EQ(ad.rules.size(), 1);
  // The child list is optional, so it is tested before it is dereferenced in the next line.
  ASSERT_TRUE(ad.rules.first().child);
  EXPECT_EQ(ad.rules.first().child->first().column, u"clicks_num"_s);
  ASSERT_EQ(ad.medias.size(), 1);
  EXPECT_EQ(ad.medias.first().width, 440);
  // The answer has no such field; it keeps its default.
  EXPECT_FALSE(ad.timingEnabled);
}

TEST(AdRecords, AnswersWithoutCampaignsGiveNone) {
  // An object without the key, an empty list, an array, a text and a null: none of them is a type
  // error, each just means no campaigns.
  for (const QJsonValue& data : {QJsonValue(jsonOf("{}")), QJsonValue(jsonOf(R"({"campaigns":[]})")),
                                 QJsonValue(QJsonArray{1, 2}), QJsonValue(u"not json"_s), QJsonValue()}) {
    EXPECT_TRUE(AdvertisementParse::parseCampaigns(data).isEmpty());
  }
  // Only an id is given. The advertisements come out as an empty list, and the position is filled
  // with a default record of id 0 instead of being left out, so readers of this campaign find one.
  const QList<Campaign> bare = AdvertisementParse::parseCampaigns(jsonOf(R"({"campaigns":[{"campaign_id":1}]})"));
  ASSERT_EQ(bare.size(), 1);
  EXPECT_TRUE(bare.first().advertisements.isEmpty());
  EXPECT_TRUE(bare.first().position);
  EXPECT_EQ(bare.first().position->position_id, 0);
}

TEST(AdRecords, WrongKindFailsTheWholeAnswerButABadRuleListOnlyEmptiesIt) {
  // A text where a number belongs throws, even though "7" could be converted. The caller loses the
  // whole list, not only this campaign.
  EXPECT_THROW(AdvertisementParse::parseCampaigns(jsonOf(R"({"campaigns":[{"campaign_id":"7"}]})")), AdParseTypeError);
  // The same holds three levels down: one medium with a text width rejects the entire answer.
  EXPECT_THROW(AdvertisementParse::parseCampaigns(
                   jsonOf(R"({"campaigns":[{"advertisements":[{"medias":[{"width":"440"}]}]}]})")),
               AdParseTypeError);
  // The rule's value is the number 3 where a text is expected. This error stops at the rule list:
  // the list is emptied, while the advertisement and its campaign survive.
  const QList<Campaign> kept = AdvertisementParse::parseCampaigns(jsonOf(
      R"({"campaigns":[{"campaign_id":2,"advertisements":[{"advertisement_id":5,"rules":[{"value":3}]}]}]})"));
  ASSERT_EQ(kept.size(), 1);
  ASSERT_EQ(kept.first().advertisements.size(), 1);
  EXPECT_TRUE(kept.first().advertisements.first().rules.isEmpty());
}

TEST(AdRecords, TextFormKeepsEveryFieldIncludingTheStart) {
  const QList<Campaign> campaigns = AdvertisementParse::parseCampaigns(fullAnswer());
  const QString text = AdvertisementParse::convertCampaignsToJson(campaigns);
  // The start is written under effective_time_ts although the answer named it effective_time, so
  // the reader has to accept both names. If it knew only the first, the start would be lost each
  // time a list passed through text.
  EXPECT_TRUE(text.contains(u"\"effective_time_ts\":\"1700000000\""_s));
  const QList<Campaign> back = AdvertisementParse::parseCampaignsFromJson(text);
  // Compares every field that the records' equality covers, including the nested rules and media.
  EXPECT_EQ(back, campaigns);
  EXPECT_EQ(back.first().effective_time, u"1700000000"_s);
  // A null text and a broken one give an empty list; unlike a wrong kind in an answer, they do not
  // throw.
  EXPECT_TRUE(AdvertisementParse::parseCampaignsFromJson(QString()).isEmpty());
  EXPECT_TRUE(AdvertisementParse::parseCampaignsFromJson(u"{"_s).isEmpty());
}

TEST(AdRecords, CounterRecordJson) {
  // The three counts are left out on purpose: reading the text gives 0 for a missing count.
  const auto record = AdvertisementParse::parseAdvertisementCache(u"{\"cam_id\":7,\"type\":\"VN_UIKIT_HOME\",\"ad_id\":\"71\"}"_s);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->view_num, 0);
  // Compared as exact text, so the key order and the zeros written for the missing counts are both
  // fixed.
  EXPECT_EQ(AdvertisementParse::convertAdvertisementCache(record),
            u"{\"cam_id\":7,\"type\":\"VN_UIKIT_HOME\",\"ad_id\":\"71\",\"view_num\":0,\"click_num\":0,\"last_visit_time\":0}"_s);
  // JSON that is not an object, broken JSON and a null text all give no record.
  EXPECT_FALSE(AdvertisementParse::parseAdvertisementCache(u"[1]"_s));
  EXPECT_FALSE(AdvertisementParse::parseAdvertisementCache(u"{broken"_s));
  EXPECT_FALSE(AdvertisementParse::parseAdvertisementCache(QString()));
  // No record becomes an empty text, which the line above reads back as no record again.
  EXPECT_EQ(AdvertisementParse::convertAdvertisementCache(std::nullopt), QString());
}

TEST(AdRecords, FrequencyRecordsReadLeniently) {
  const AdKeyLimit empty = AdKeyLimit::updateFromJson(QJsonObject{});
  // All seven keys are written although none was given.
  EXPECT_EQ(empty.toJson().size(), 7);
  EXPECT_EQ(empty.frequency, 0);
  EXPECT_EQ(empty.third_id, QString());
  EXPECT_EQ(empty.request_limit, false);
  // A value that is not an object counts as an empty one, so the wrong kind gives defaults and no
  // error.
  EXPECT_EQ(AdKeyLimit::updateFromJson(QJsonArray{}), empty);

  // The user id and the quantity are texts and are converted to 300001 and 20. The entry "bad" is
  // a number, not an object, and is dropped alone, which leaves one key.
  const AdFrequency frequency = AdFrequency::updateFromJson(
      jsonOf(R"({"userid":"300001","ad_keys":{"VN_UIKIT_REMOTE_AD":{"frequency":300,"quantity":"20"},"bad":3},"ttl":60})"));
  EXPECT_EQ(frequency.userid, 300001);
  ASSERT_TRUE(frequency.ad_keys);
  EXPECT_EQ(frequency.ad_keys->size(), 1);
  EXPECT_EQ(frequency.ad_keys->value(u"VN_UIKIT_REMOTE_AD"_s).quantity, 20);
  // The values are now written in their proper kinds, and reading them again must change nothing.
  EXPECT_EQ(AdFrequency::updateFromJson(frequency.toJson().toJsonObject()), frequency);
}

TEST(AdRecords, ShownAdJsonKeepsItsNulls) {
  // The id arrives as the text "71" and the flag as the text "true"; both are converted.
  const adver::AdvertisementInfo info = adver::AdvertisementInfo::fromJson(jsonOf(R"({"advertisementId":"71","free":"true"})"));
  EXPECT_EQ(info.advertisementId, 71);
  EXPECT_TRUE(info.free);
  EXPECT_FALSE(info.camId);
  EXPECT_FALSE(info.mediaUrl);
  EXPECT_FALSE(info.resetCache);
  const QJsonObject json = info.toJson().toJsonObject();
  // isNull() holds only for a null that was written; a missing key would be undefined and fail
  // here.
  EXPECT_TRUE(json.value(u"camId"_s).isNull());
  EXPECT_TRUE(json.value(u"resetCache"_s).isNull());
  // The default "x" is returned for anything that is not a string, so this passes only if the
  // missing address was written as an empty string and not as null.
  EXPECT_EQ(json.value(u"mediaUrl"_s).toString(u"x"_s), QString());
  EXPECT_EQ(json.keys().size(), 22);

  adver::AdvertisementInfo ruled = info;
  Rule views;
  views.type = u"and"_s;
  views.column = u"views_num"_s;
  views.condition = u"ge"_s;
  views.value = u"3"_s;
  ruled.ruleList = QList<Rule>{views};
  // The two differ in their rules alone, so equality has to take the rule list into account.
  EXPECT_NE(ruled, info);
  EXPECT_EQ(adver::AdvertisementInfo::fromJson(ruled.toJson().toJsonObject()).ruleList, ruled.ruleList);
  // Equal records must hash alike, or a hashed container would hold the same ad twice.
  EXPECT_EQ(qHash(ruled), qHash(adver::AdvertisementInfo(ruled)));
}

// GoogleTest builds a new fixture for each test, so each one starts from an empty registry and the
// registrations of one do not reach the other.
class AdBoxAdapters : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCampaignAdapters(registry);
    registerCounterAdapters(registry);
  }
  BoxTypeRegistry registry;
};

TEST_F(AdBoxAdapters, CampaignListAndCounterRoundTrip) {
  const QList<Campaign> campaigns = AdvertisementParse::parseCampaigns(fullAnswer(), {.userId = u"300001"_s, .advertisementKey = std::nullopt, .isFree = std::nullopt});
  QVariantList list;
  // A list is stored as a QVariantList whose elements carry Campaign values; the element type is
  // what leads the writer to the right adapter.
  for (const Campaign& c : campaigns) list.append(QVariant::fromValue(c));
  BoxBinaryWriter writer(registry);
  writer.write(list);
  // Uses the same registry as the writer, since the stored bytes can be turned back only with the
  // adapters that wrote them.
  BoxBinaryReader reader(registry, writer.bytes());
  const QVariantList back = reader.read().toList();
  ASSERT_EQ(back.size(), 1);
  EXPECT_EQ(back.first().value<Campaign>(), campaigns.first());

  AdvertisementCache counter;
  counter.cam_id = 7;
  counter.type = u"VN_UIKIT_HOME"_s;
  counter.ad_id = u"71"_s;
  // Only the view count is set; the click count stays empty for the check at the end.
  counter.view_num = 2;
  BoxBinaryWriter counterWriter(registry);
  counterWriter.write(QVariant::fromValue(counter));
  BoxBinaryReader counterReader(registry, counterWriter.bytes());
  const AdvertisementCache read = counterReader.read().value<AdvertisementCache>();
  EXPECT_EQ(read, counter);
  // The binary form keeps the difference between no count and 0, which the text form above does
  // not.
  EXPECT_FALSE(read.click_num);  // absent stays null
}

TEST_F(AdBoxAdapters, ShortRecordFailsAndSecondRegistrationIsRefused) {
  BoxBinaryWriter writer(registry);
  AdvertisementCache record;
  record.cam_id = 7;
  record.ad_id = u"71"_s;
  writer.write(QVariant::fromValue(record));
  QByteArray bytes = writer.bytes();
  // The record loses its last three bytes, so the reader runs out while it is still inside the
  // record.
  bytes.chop(3);
  BoxBinaryReader reader(registry, bytes);
  // Caught by hand instead of with EXPECT_THROW because the message is checked as well. FAIL()
  // covers the case that the short record is read without an error.
  try {
    reader.read();
    FAIL() << "a short record read";
  } catch (const BoxStoreError& error) {
    EXPECT_TRUE(error.message().startsWith(u"Not enough bytes available"_s)) << error.message().toStdString();
  }
  // Registering an adapter directly for a type that already has one throws, while the helper in
  // the next line skips what is there.
  EXPECT_THROW(registry.registerAdapter(std::make_shared<CampaignAdapter>()), BoxStoreError);
  registerCampaignAdapters(registry);  // a second start-up registers nothing and does not throw
  // Two separate instances are equal, so adapters compare by what they are and not by address.
  EXPECT_TRUE(CampaignAdapter() == CampaignAdapter());
  EXPECT_EQ(qHash(MediaAdapter()), qHash(4));
}

// The texts are compared character by character, so a changed bracket or dash fails. Several
// positions share a page text but differ in their action. The last row has a page and no action,
// which must come back as an empty text.
TEST(AdTrackLog, ReportTextsOfThePositions) {
  struct Case { const char* key; const char* page; const char* action; };
  const Case cases[] = {{"VN_UIKIT_HOME", "主界面", "首页-广告（免费）"},
                        {"VN_UIKIT_STARTUP_POP", "系统桌面", "右下角启动弹层-广告（免费）"},
                        {"VN_UIKIT_REMOTE_END", "系统桌面", "右下角远控结束弹层-广告（免费）"},
                        {"VN_UIKIT_REMOTE_WAITINGAD", "远程连接中界面", "uikit个人版-远程连接中广告（免费）"},
                        {"VN_UIKIT_REMOTE_AD", "远程电脑桌面", "uikit个人版-远程中-左下角广告（免费）"},
                        {"VN_MAC_SEARCH", "主界面", "搜索文字链-广告（免费）"},
                        {"VN_UIKIT_HOMEPAGE_RIGHT", "主界面", ""}};
  for (const Case& c : cases) {
    // The table holds UTF-8 bytes, so the Chinese texts have to be decoded with fromUtf8() before
    // they are compared.
    const QString key = QString::fromUtf8(c.key);
    EXPECT_EQ(AdverTrackLogUtils::getClientPage(key), QString::fromUtf8(c.page)) << c.key;
    EXPECT_EQ(AdverTrackLogUtils::getAction(key), QString::fromUtf8(c.action)) << c.key;
  }
}
