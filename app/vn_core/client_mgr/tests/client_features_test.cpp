#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include "client_features.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject parseJson(const char* text) { return QJsonDocument::fromJson(text).object(); }

ClientFeatures fullFeatures() {
  return ClientFeatures::fromJson(parseJson(R"({
    "sentry": {"url": "https://s", "samplerate": 0.25},
    "wx_guide_after_days": 7, "wx_guide_after_days_login": "3", "agent_max_cpu_limit": 80.9,
    "enable_min_fps": 15, "default_mode": "fast",
    "p2p": {"udx": {"enable": 1}},
    "alarm_malware_type": ["a", 2],
    "expire_ttl": 600, "expire_time": 1700000000,
    "security_rule": {"time": 60, "errors": 5, "exceed_increase": 2, "exceed_increase_top": 9},
    "tracksrv": "t", "vncollection_srv": "c", "track_process_srv": "p", "vnlog_addr": "l",
    "cloudfiles_login_url": "https://cloud", "upload_api": "u", "log_upload_api": "lu",
    "starnet": {"enabled": "true", "sharing_bandwidth": 10, "service_bandwidth": 20,
                "join_public": false, "plugins": {"x": true, "y": false},
                "feedback": {"pop_frequency": 4}},
    "newui": {"use_switcher": true, "is_default": "1"}
  })"));
}

}  // namespace

TEST(ClientFeaturesTest, ReadsEveryFieldWithTheTolerantConversions) {
  const ClientFeatures record = fullFeatures();
  ASSERT_TRUE(record.sentry);
  EXPECT_EQ(record.sentry->url, u"https://s"_s);
  EXPECT_DOUBLE_EQ(record.sentry->samplerate, 0.25);
  EXPECT_EQ(record.wxGuideAfterDaysLogin, 3);  // text parsed
  EXPECT_EQ(record.agentMaxCpuLimit, 80);      // number truncated
  ASSERT_TRUE(record.p2p && record.p2p->udx);
  EXPECT_TRUE(record.p2p->udx->enable);  // number above 0
  EXPECT_EQ(record.alarmMalwareType, (QStringList{u"a"_s, u"2"_s}));
  ASSERT_TRUE(record.securityRule);
  EXPECT_EQ(record.securityRule->exceedIncreaseTop, 9);
  ASSERT_TRUE(record.starnet && record.starnet->plugins && record.starnet->feedback);
  EXPECT_TRUE(record.starnet->enabled);
  EXPECT_EQ(record.starnet->plugins->value(u"x"_s), true);
  EXPECT_EQ(record.starnet->feedback->popFrequency, 4);
  ASSERT_TRUE(record.newui);
  EXPECT_TRUE(record.newui->isDefault);
  EXPECT_EQ(record.logUploadApi, u"lu"_s);
  EXPECT_EQ(record.cloudfilesLoginUrl, u"https://cloud"_s);
}

TEST(ClientFeaturesTest, ParsingTheJsonOfARecordGivesTheSameRecord) {
  const QList<ClientFeatures> records{ClientFeatures::fromJson(QJsonObject()), fullFeatures(),
                                      ClientFeatures::fromJson(parseJson(
                                          R"({"p2p": {}, "starnet": {"plugins": 3}, "sentry": null})"))};
  for (const ClientFeatures& record : records) {
    const QJsonObject json = record.toJson();
    EXPECT_EQ(ClientFeatures::fromJson(json), record) << QJsonDocument(json).toJson().toStdString();
    // And through the text form the start-up cache keeps.
    const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
    EXPECT_EQ(ClientFeatures::fromJson(reread), record);
  }
}

TEST(ClientFeaturesTest, TheEmptyRecordWritesExactlyTheScalarKeys) {
  const QJsonObject json = ClientFeatures::fromJson(u"not a map"_s).toJson();
  EXPECT_EQ(json.keys(), (QStringList{u"agent_max_cpu_limit"_s, u"cloudfiles_login_url"_s,
                                      u"default_mode"_s, u"enable_min_fps"_s, u"expire_time"_s,
                                      u"expire_ttl"_s, u"log_upload_api"_s, u"track_process_srv"_s,
                                      u"tracksrv"_s, u"upload_api"_s, u"vncollection_srv"_s,
                                      u"vnlog_addr"_s, u"wx_guide_after_days"_s,
                                      u"wx_guide_after_days_login"_s}));
  EXPECT_EQ(json.value(u"expire_ttl"_s).toInteger(), 0);
  EXPECT_EQ(json.value(u"default_mode"_s).toString(), QString());
}

TEST(ClientFeaturesTest, SubRecordsExistWheneverTheirKeyDoes) {
  const ClientFeatures record = ClientFeatures::fromJson(parseJson(
      R"({"sentry": null, "p2p": {}, "newui": 5, "starnet": {"plugins": [1], "feedback": null},
          "alarm_malware_type": null})"));
  ASSERT_TRUE(record.sentry);
  EXPECT_EQ(record.sentry->url, QString());
  EXPECT_EQ(record.sentry->samplerate, 0.0);
  ASSERT_TRUE(record.p2p);
  EXPECT_FALSE(record.p2p->udx);
  ASSERT_TRUE(record.newui);
  EXPECT_FALSE(record.newui->useSwitcher);
  ASSERT_TRUE(record.starnet);
  EXPECT_FALSE(record.starnet->plugins);  // only a map is taken
  EXPECT_TRUE(record.starnet->feedback);
  EXPECT_FALSE(record.alarmMalwareType);
  EXPECT_FALSE(record.securityRule);
}

TEST(ClientFeaturesTest, AWrongKindWhereNoDefaultAppliesFailsTheWholeParse) {
  const char* bad[] = {
      R"({"alarm_malware_type": "x", "tracksrv": "t"})",
      R"({"alarm_malware_type": {"a": 1}})",
      R"({"starnet": {"plugins": {"x": 1}}, "tracksrv": "t"})",
  };
  for (const char* text : bad) {
    ClientFeatures record = fullFeatures();
    EXPECT_THROW(record.updateFromJson(parseJson(text)), ClientFeaturesParseError) << text;
    EXPECT_EQ(record, fullFeatures()) << "a failed parse must leave the record as it was";
  }
}
