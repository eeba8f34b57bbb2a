// The host records read leniently and derive what screens show; the map form survives a trip
// to another engine.

#include <QtCore/QCborArray>

#include "host_test_support.h"
#include "system_type.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using host_test::cbor;

namespace {

std::shared_ptr<VNHost> hostOf(const char* json) { return VNHost::fromRemotesJson(cbor(json)); }

TEST(HostRecordsTest, LenientValuesReadAsTheBackEndMeantThem) {
  struct Row {
    const char* json;
    qint64 statusCode;
    bool supportsFc;
    bool online;
  };
  const Row rows[] = {
      {R"({"remote_id":"1","statuscode":"512","state":{"state":"true"}})", 512, true, true},
      {R"({"remote_id":"1","statuscode":"letters","state":{"state":"1"}})", 0, false, true},
      {R"({"remote_id":"1","statuscode":512.9,"state":{"state":2}})", 512, true, true},
      {R"({"remote_id":"1","statuscode":1,"state":{"state":"yes"}})", 1, false, false},
      {R"({"remote_id":"1","statuscode":0,"state":{"state":"True"}})", 0, false, false},
      {R"({"remote_id":"1","state":{"state":null}})", -1, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    const auto host = hostOf(row.json);
    EXPECT_EQ(host->statusCode.value_or(-1), row.statusCode);
    EXPECT_EQ(host->isSupportFCReq(), row.supportsFc);
    EXPECT_EQ(host->isOnline(), row.online);
  }
}

TEST(HostRecordsTest, PartnerIdHostsAreKeyedByTheirPartnerIdAndNeverOnline) {
  const auto plain = VNHost::fromRecentFastCodeJson(u"123456789"_s, cbor(R"({"state":true})"));
  EXPECT_EQ(plain->remoteId(), u"k123456789"_s);
  EXPECT_FALSE(plain->isOnline()) << "a partner-ID state does not count as online";
  EXPECT_EQ(VNHost::fromRecentFastCodeJson(u"K123"_s, {})->remoteId(), u"K123"_s);
  EXPECT_EQ(VNHost::fromRecentFastCodeJson(u""_s, {})->remoteId(), u""_s);

  // Its own remote id wins once it has one; the state's partner ID wins over the partner-ID one.
  const auto both = VNHost::fromRecentFastCodeJson(u"555"_s, {});
  both->_updateFromRemotesJson(cbor(R"({"remote_id":"42","state":{"fastcode":"777"}})"));
  EXPECT_EQ(both->remoteId(), u"42"_s);
  EXPECT_EQ(both->originFastcode(), u"k777"_s);
}

TEST(HostRecordsTest, AnEmptyUpdateOnlyClearsTheSilentOperationFlag) {
  const auto host = hostOf(
      R"({"remote_id":"9","mac":"m","owner_id":"o","statuscode":3,"is_connected":true,
          "is_silent_operation":true,"info":{"name":"n"},"license":{"key":"lk"},
          "pc_name":"pc","local_fastcode":"lf","state":{"state":1,"ip":"10.0.0.1"}})");
  const QCborMap before = host->toJsonMap();
  host->_updateFromRemotesJson(QCborMap());
  QCborMap after = host->toJsonMap();
  EXPECT_FALSE(host->isSilentOperation);
  after.insert(u"is_silent_operation"_s, true);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(host->isConnected);
  EXPECT_EQ(host->licenseKey.value_or(QString()), u"lk"_s);
  EXPECT_EQ(host->localFastcode().value_or(QString()), u"lf"_s);
  // Not an object: nothing changes at all.
  host->isSilentOperation = true;
  host->_updateFromRemotesJson(QCborValue(u"text"_s));
  EXPECT_TRUE(host->isSilentOperation);
}

TEST(HostRecordsTest, AKeptStateSurvivesAnAnswerWithoutIpLoginTimeOrPartnerId) {
  const auto host = hostOf(
      R"({"remote_id":"9","state":{"ip":"10.0.0.1","login_time":1700000000,"fastcode":"321"}})");
  host->_updateFromRemotesJson(cbor(R"({"state":{"ip":"","login_time":0}})"), true);
  EXPECT_EQ(host->ip(), u"10.0.0.1"_s);
  ASSERT_TRUE(host->loginTime());
  EXPECT_EQ(host->loginTime()->toSecsSinceEpoch(), 1700000000);
  EXPECT_EQ(host->fastcode(), u"321"_s);

  host->_updateFromRemotesJson(cbor(R"({"state":{"ip":"","login_time":0}})"));
  EXPECT_EQ(host->ip(), u""_s);
  EXPECT_FALSE(host->loginTime()) << "without the kept state an update keeps nothing";
}

TEST(HostRecordsTest, TimesOutsideTheDateRangeReadAsAbsent) {
  for (const char* json : {R"({"state":{"login_time":9000000000000}})",
                           R"({"state":{"login_time":-5}})", R"({"state":{"login_time":"x"}})"}) {
    EXPECT_FALSE(hostOf(json)->loginTime()) << json;
  }
  EXPECT_TRUE(hostOf(R"({"state":{"login_time":"1700000000"}})")->loginTime());
}

TEST(HostRecordsTest, ScreenSizeNeedsExactlyTwoPositiveNumbers) {
  const std::pair<const char*, std::optional<QSize>> rows[] = {
      {"1920:1080", QSize(1920, 1080)}, {"1920:1080:1", std::nullopt}, {"0:1080", std::nullopt},
      {"1920x1080", std::nullopt},      {"-1:5", std::nullopt},        {"", std::nullopt}};
  for (const auto& [text, expected] : rows) {
    const auto host = std::make_shared<VNHost>();
    host->info = QCborMap{{u"screen_size"_s, QString::fromLatin1(text)}};
    EXPECT_EQ(host->screenSize(), expected) << text;
  }
}

TEST(HostRecordsTest, PlatformsComeFromTheFeatureMapTheOsTextOrTheConnectAnswer) {
  const auto linux = hostOf(R"({"state":{"osname":"{\"platform\":\"Linux\",\"desktop\":1}"}})");
  EXPECT_EQ(linux->state->platform(), SystemType::linux);
  EXPECT_EQ(linux->platformInfo(), u"Linux"_s);
  EXPECT_TRUE(linux->desktop());
  // "os_name" is the fallback key of the feature map.
  EXPECT_EQ(hostOf(R"({"state":{"os_name":{"platform":"ohos","deviceType":"phone"}}})")
                ->state->ohosDeviceType(),
            OhosDeviceType::phone);

  EXPECT_EQ(hostOf("{}")->expressPlatform(), SystemType::windows);
  EXPECT_EQ(hostOf(R"({"info":{"os":"Darwin 20.1"}})")->expressPlatform(), SystemType::macos);
  const auto harmony = hostOf(
      R"({"state":{"osname":{"platform":"HarmonyOS","source":"{\"deviceType\":\"tablet\"}"}}})");
  EXPECT_TRUE(harmony->isHarmonyOs());
  EXPECT_TRUE(harmony->isOhosMobile());
  const auto answered = hostOf(R"({"info":{"os":"Windows 11"}})");
  answered->expressInfo = ExpressInfo::fromJson(
      cbor(R"({"mac":"aa:bb","osinfo":"%7B%22platform%22%3A%22OpenHarmony%22%2C%22deviceType%22%3A%222in1%22%7D"})"),
      u"desktop"_s);
  EXPECT_EQ(answered->expressPlatform(), SystemType::harmony);
  EXPECT_EQ(answered->ohosDeviceType(), OhosDeviceType::pc);
  EXPECT_EQ(answered->mac(), u"aa:bb"_s);
}

TEST(HostRecordsTest, TheContainsRuleTakesTheFirstWordInItsOrder) {
  const std::pair<const char*, std::optional<SystemType>> rows[] = {
      {"windows 10", SystemType::windows}, {"darwin ios", SystemType::ios},
      {"macos", SystemType::macos},        {"pexakvm", SystemType::kvm},
      {"openharmony", SystemType::harmony}, {"freebsd", std::nullopt}};
  for (const auto& [text, expected] : rows) {
    EXPECT_EQ(systemTypeContaining(QString::fromLatin1(text)), expected) << text;
  }
  EXPECT_EQ(static_cast<int>(SystemType::macos), 2) << "the first three are the computers";
}

TEST(HostRecordsTest, DecodeOsInfoGivesAnObjectOrNothing) {
  EXPECT_TRUE(decodeOsInfo(u""_s).isEmpty());
  EXPECT_TRUE(decodeOsInfo(u"%7B%22a%22%3A"_s).isEmpty());
  EXPECT_TRUE(decodeOsInfo(u"%5B1%5D"_s).isEmpty()) << "a list is no OS information";
  EXPECT_EQ(decodeOsInfo(u"%7B%22platform%22%3A%22ohos%22%7D"_s).value(u"platform"_s).toString(),
            u"ohos"_s);
}

TEST(HostRecordsTest, TheMapFormHasTheKeysInOrderAndSurvivesARoundTrip) {
  const auto host = hostOf(
      R"({"remote_id":"7","statuscode":512,"info":{"name":"Büro 1","description":"d"},
          "state":{"state":true,"ip":"10.0.0.2","login_time":1700000000,"fastcode":"888",
                   "osname":{"platform":"windows"}}})");
  host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(u"888"_s, cbor(R"({"state":true})"));
  host->fcRecord = FastCodeRecord::fromFastCodeRecordJson(cbor(R"({"record_id":"5","memo":"m"})"));
  host->lastActiveTime = QDateTime::fromSecsSinceEpoch(1700001234);
  const QCborMap map = host->toJsonMap();
  QStringList keys;
  for (auto it = map.begin(); it != map.end(); ++it) keys.append(it.key().toString());
  EXPECT_EQ(keys, (QStringList{u"remote_id"_s, u"client_id"_s, u"mac"_s, u"owner_id"_s,
                               u"create_time"_s, u"statuscode"_s, u"is_share"_s,
                               u"is_mob_granted"_s, u"client"_s, u"limit_control"_s, u"info"_s,
                               u"memo"_s, u"state"_s, u"fcStateInfo"_s, u"fcRecord"_s,
                               u"lastActiveTime"_s, u"quickApps"_s, u"_extend"_s,
                               u"is_silent_operation"_s, u"is_projecting"_s,
                               u"projection_name"_s}));
  EXPECT_TRUE(map.value(u"client_id"_s).isNull());
  EXPECT_EQ(map.value(u"quickApps"_s).toString(), u"[]"_s);

  const auto copy = VNHost::toClassOfMap(std::nullopt, QCborValue::fromCbor(QCborValue(map).toCbor()));
  EXPECT_EQ(copy->name(), u"Büro 1"_s);
  ASSERT_TRUE(copy->state);
  EXPECT_TRUE(copy->isOnline());
  EXPECT_EQ(copy->ip(), u"10.0.0.2"_s);
  EXPECT_EQ(copy->loginTime(), host->loginTime());
  ASSERT_TRUE(copy->fcStateInfo);
  EXPECT_EQ(copy->fcStateInfo->fastcode, u"888"_s);
  ASSERT_TRUE(copy->fcRecord);
  EXPECT_EQ(copy->fcRecord->memo, u"m"_s);
  EXPECT_EQ(copy->lastActiveTime, host->lastActiveTime);
  EXPECT_EQ(copy->toJsonMap(), map);
}

TEST(HostRecordsTest, AHostWithoutStateTravelsWithoutOne) {
  const auto host = hostOf(R"({"remote_id":"3","info":{"name":"n"}})");
  const QCborMap map = host->toJsonMap();
  EXPECT_EQ(map.value(u"state"_s).toMap(), QCborMap());
  EXPECT_EQ(map.value(u"fcRecord"_s).toMap(), QCborMap());
  const auto copy = VNHost::toClassOfMap(std::nullopt, map);
  EXPECT_FALSE(copy->state);
  EXPECT_FALSE(copy->fcStateInfo);
  EXPECT_FALSE(copy->lastActiveTime);
  // A partner ID given to the rebuild makes it a partner-ID host.
  EXPECT_EQ(VNHost::toClassOfMap(u"55"_s, QCborMap())->remoteId(), u"k55"_s);
}

TEST(HostRecordsTest, TheAccountAndThisPcComeThroughTheAccountSource) {
  host_test::AccountScope account;
  const auto host = hostOf(R"({"remote_id":"77","owner_id":"300001"})");
  EXPECT_TRUE(host->isShare()) << "signed out, every host counts as shared";
  EXPECT_FALSE(VNHost::localRemoteId());
  EXPECT_FALSE(host->localFastcode());

  account.source->userId = u"300001"_s;
  VnrcLoginInfo login;
  login.remoteid = u"77"_s;
  login.fastcode = u"528371946"_s;
  account.source->login = login;
  EXPECT_FALSE(host->isShare());
  EXPECT_TRUE(host->isSelfClient());
  EXPECT_EQ(host->localFastcode().value_or(QString()), u"528371946"_s);

  // The local remote-id map names this PC's remote id; it never stands in for the partner ID.
  account.source->mapEntry = u"99"_s;
  EXPECT_FALSE(host->isSelfClient());
  EXPECT_EQ(host->localFastcode().value_or(QString()), u"528371946"_s);
  EXPECT_TRUE(hostOf(R"({"remote_id":"-1"})")->isSelfClient());
}

TEST(HostRecordsTest, ConnectRecordsDecideTheServerAndTheRequestType) {
  const auto host = hostOf(R"({"remote_id":"1","state":{"serverip":"s1","origin_server_ip":"o1"}})");
  EXPECT_EQ(host->serverip(), u"s1"_s);
  EXPECT_EQ(host->requestType(), HostRequestType::ip);
  host->remoteAddrInfo = RemoteAddrInfo::fromJson(cbor(
      R"({"remote":{"origin_server_ip":"o2","new_server":1},"server":{"server_ip":"s2"},"is_overseas":true})"));
  EXPECT_EQ(host->serverip(), u"s2"_s);
  EXPECT_EQ(host->originServerip(), u"o2"_s);
  EXPECT_EQ(host->requestType(), HostRequestType::newServer);
  EXPECT_TRUE(host->overseas());
  host->remoteAddrInfo = RemoteAddrInfo::fromJson(cbor(R"({"remote":{}})"));
  EXPECT_EQ(host->serverip(), u""_s) << "an address record without servers hides the state's";
  EXPECT_EQ(host->requestType(), HostRequestType::domain);
}

}  // namespace
