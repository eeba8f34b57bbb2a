// The device manager: scanning by name, the device functions and reading their answers.

#include "bt_device_manager.h"

#include "ble_test_run.h"
#include "fake_ble_client.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "vn_logger.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using vn::platform::BleScanResult;
using vn::test::FakeBleClient;
using vn::test::pump;

namespace {

// Runs the manager against a fake client on a manual clock, with log lines going to a recorder.
// The logger is installed by plain pointer, so it must be taken out again before the fixture's own
// recorder is destroyed.
class BTDeviceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override {
    // The manager goes first, so that events posted while it shuts down are delivered while the
    // client, clock and logger still exist.
    manager.reset();
    QCoreApplication::processEvents();
    VnLogger::setImpl(nullptr);
  }

  // Builds a scan result last seen agoMs before the manual clock's present, which lets a test set
  // an exact age.
  BleScanResult seen(const QString& id, const QString& platformName, const QString& advertised, qint64 agoMs) {
    return {{id, platformName}, advertised, QDateTime::fromMSecsSinceEpoch(clock->nowMs() - agoMs), -60};
  }

  QStringList ids(const QList<BleScanResult>& results) {
    QStringList out;
    for (const auto& r : results) out << r.device.remoteId;
    return out;
  }

  // Declaration order matters: the guard needs the clock, and the manager is built on the client.
  // Members die in reverse order, so the manager never outlives either.
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource timeGuard{clock};
  vn::test::RecordingLogger log;
  FakeBleClient client;
  std::unique_ptr<BTDeviceManager> manager = std::make_unique<BTDeviceManager>(client);
};

TEST_F(BTDeviceManagerTest, ScanListsRecentDevicesMatchingAWantedName) {
  QList<QList<BleScanResult>> reports;
  auto run = vn::test::startVoid(manager->scanDevicesByNames({u" J7 "_s, u"j7"_s, u""_s, u"H6"_s},
                                                             [&](const auto& r) { reports.append(r); }, 180'000));
  // The task ends once the scan is started; results come afterwards through the callback.
  ASSERT_TRUE(run->done);
  EXPECT_EQ(client.scansStarted, 1);
  // Device 1 matches by platform name and 2 by its advertised name alone. Device 3 is 14,999 ms
  // old and still listed, while 4 is exactly 15,000 ms old and dropped. Device 6 has blank names
  // and stays out although the wanted list holds an empty string, so a blank wanted name must not
  // match everything. Matching both " J7 " and "j7" lists a device once.
  client.reportScan({seen(u"1"_s, u"J7-V2-J7AB00007201"_s, {}, 0), seen(u"2"_s, u""_s, u"H6-H6SC00007202"_s, 1'000),
                     seen(u"3"_s, u"xj7x"_s, {}, 14'999), seen(u"4"_s, u"J7-old"_s, {}, 15'000),
                     seen(u"5"_s, u"Speaker"_s, {}, 0), seen(u"6"_s, u"  "_s, u"  "_s, 0)});
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(ids(reports[0]), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
}

TEST_F(BTDeviceManagerTest, NoNamesOrNoBluetoothReportAnEmptyListOnceAndScanNothing) {
  int calls = 0;
  // Starts with one entry, so the list can only be empty later if the callback really delivered an
  // empty one.
  QList<BleScanResult> last{seen(u"x"_s, u"x"_s, {}, 0)};
  auto none = vn::test::startVoid(manager->scanDevicesByNames({}, [&](const auto& r) { ++calls, last = r; }, 1000));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(last.isEmpty());
  client.supported = false;
  auto unsupported = vn::test::startVoid(manager->scanDevicesByNames({u"J7"_s}, [&](const auto&) { ++calls; }, 1000));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(client.scansStarted, 0);
}

TEST_F(BTDeviceManagerTest, StoppedScanHearsNoMoreReports) {
  int calls = 0;
  auto run = vn::test::startVoid(manager->scanDevicesByNames({u"J7"_s}, [&](const auto&) { ++calls; }, 1000));
  auto stop = vn::test::startVoid(manager->stopScan());
  // The fake emits this report even though scanning has stopped, so the zero count shows that the
  // manager itself no longer passes reports on.
  client.reportScan({seen(u"1"_s, u"J7"_s, {}, 0)});
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(client.scanning);
}

// The wanted name comes first and the device's name second; the order matters because the test is
// containment.
TEST(BTDeviceManagerNames, MatchIsCaseFreeContainment) {
  EXPECT_TRUE(BTDeviceManager::isMatchName(u"j7"_s, u"xJ7x"_s));
  EXPECT_TRUE(BTDeviceManager::isMatchName(u"j9"_s, u"J9Pro-J9PR00007203"_s));
  EXPECT_FALSE(BTDeviceManager::isMatchName(u"h6"_s, u"J7-V2"_s));
}

// Asking for data without a session is an error, but closing without one completes normally, so
// callers may close unconditionally.
TEST_F(BTDeviceManagerTest, DeviceFunctionsWithoutASessionFail) {
  auto run = vn::test::startVoid(manager->blufiGetDevInfo());
  EXPECT_EQ(run->errorText(), u"Blufi not connected"_s);
  auto close = vn::test::startVoid(manager->blufiClose());
  EXPECT_TRUE(close->done);
  EXPECT_FALSE(close->error);
}

TEST_F(BTDeviceManagerTest, SetClientInitSendsServerPortThenTheGivenCredentials) {
  const QString id = u"AA"_s;
  client.devices.insert(id, FakeBleClient::Device{{FakeBleClient::standardService()}, 185, true, false});
  auto connect = vn::test::startVoid(manager->connect({id, u"J7"_s}, nullptr, nullptr, 10'000));
  pump(*clock, 1);
  ASSERT_TRUE(manager->session()->prepared());
  // Nothing answers the writes in this test, so both requests are still waiting when the session
  // is closed below.
  auto withNone = vn::test::startVoid(manager->blufiSetClientInit(u"mq"_s, u"1883"_s, std::nullopt, std::nullopt));
  pump(*clock, 1);
  auto withBoth = vn::test::startVoid(manager->blufiSetClientInit(u"mq"_s, u"1883"_s, u"pw"_s, u"SN"_s));
  pump(*clock, 30);
  ASSERT_GE(client.writes.size(), 2);
  // With neither credential given, the keys are left out altogether instead of being sent as null.
  // The text starts after four leading bytes.
  EXPECT_TRUE(client.writes[0].value.mid(4).endsWith(R"("param":{"server":"mq","port":"1883"}})"));
  QByteArray second;
  for (qsizetype i = 1; i < client.writes.size(); ++i) {
    const QByteArray& w = client.writes[i].value;
    // The second request is longer and may span several writes. A frame with bit 0x10 set in its
    // second byte has two more bytes ahead of its text, so the text starts at 6 instead of 4;
    // joining the pieces restores the whole JSON.
    second += w.mid((quint8(w.at(1)) & 0x10) != 0 ? 6 : 4);
  }
  // The arguments are password then user name, while the JSON puts username first: "pw" was passed
  // third and "SN" fourth.
  EXPECT_TRUE(second.endsWith(R"("param":{"server":"mq","port":"1883","username":"SN","password":"pw"}})")) << second.constData();
  EXPECT_FALSE(log.contains(u"\"pw\""_s));
  auto close = vn::test::startVoid(manager->blufiClose());
  pump(*clock, 1);
  // Closing must finish a waiting request with an error, or its caller would wait forever.
  EXPECT_EQ(withBoth->errorText(), u"blufi closed"_s);
  EXPECT_EQ(manager->session(), nullptr);
}

BlufiCustomReply replyWith(const QJsonValue& data, const QString& function = u"get_dev_info"_s) {
  return {u"reply"_s, function, 1, data};
}

QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

TEST(BTDeviceManagerParse, DevInfoFromObjectOrJsonTextOnceOrTwice) {
  // Both spellings sit in 4g_net with different values, so the expected 8986001 shows that ICCID
  // wins over iccid there. The word "valid" reads as true and "no" as false.
  const char* json = R"({"main":{"sn":"J7AB00007201","prod_id":"J7","fw_ver":"1.2"},"service":{"cellwork":"valid","etherwork":"no","iccid_status":"valid"},"4g_net":{"ICCID":"8986001","iccid":"other"}})";
  const QString text = QString::fromUtf8(json);
  // A QJsonDocument holds only an array or object at its top level, so the string is wrapped in an
  // array and the two brackets are cut off. What remains is a quoted, escaped string that must be
  // decoded twice to reach the object.
  const QString textOfText = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
  for (const QJsonValue& data : {QJsonValue(object(json)), QJsonValue(text), QJsonValue(textOfText)}) {
    const BlufiDevInfoResult info = BTDeviceManager::_parseDevInfo(replyWith(data));
    EXPECT_EQ(info.sn, u"J7AB00007201"_s);
    EXPECT_EQ(info.prodId, u"J7"_s);
    EXPECT_EQ(info.fwVer, u"1.2"_s);
    EXPECT_EQ(info.iccid, u"8986001"_s);
    EXPECT_TRUE(info.isSupport4G);
    EXPECT_FALSE(info.isSupportEtherwork);
    EXPECT_TRUE(info.isReady4GModule);
    EXPECT_TRUE(info.raw.has_value());
  }
  // Text that is not JSON gives a result with nothing set, raw included, and no exception.
  const BlufiDevInfoResult empty = BTDeviceManager::_parseDevInfo(replyWith(u"not json"_s));
  EXPECT_EQ(empty.toString(),
            u"BlufiDevInfoResult(sn: null, prodId: null, fwVer: null, iccid: null, isSupportEtherwork: false, "
            u"isSupport4G: false, isReady4GModule: false, raw: null)"_s);
  // Members of the wrong type, here a string and an array where objects belong, count as absent.
  const BlufiDevInfoResult badMembers = BTDeviceManager::_parseDevInfo(replyWith(object(R"({"main":"x","service":[1]})")));
  EXPECT_FALSE(badMembers.sn.has_value());
  EXPECT_FALSE(badMembers.isSupport4G);
}

TEST(BTDeviceManagerParse, IccidPlacesInOrder) {
  // Nested objects come before the top level, and blank text is passed over in favour of the next
  // place. In 4g_net the upper-case key wins ("b" over "a"), but in cell the lower-case one does
  // ("y" over "x"). A number becomes its digits, and surrounding spaces are trimmed.
  const QList<QPair<const char*, std::optional<QString>>> table{
      {R"({})", std::nullopt},
      {R"({"4g_net":{"iccid":"a","ICCID":"b"},"iccid":"c"})", u"b"_s},
      {R"({"device_4g_net":{"iccid":"a"}})", u"a"_s},
      {R"({"4g_net":{"ICCID":"   "},"cell":{"ICCID":"x","iccid":"y"}})", u"y"_s},
      {R"({"cell":{"iccid":89860012345},"lte":{"iccid":"z"}})", u"89860012345"_s},
      {R"({"cell":"nope","cellular_network":{"ICCID":"q"}})", u"q"_s},
      {R"({"ICCID":" top "})", u"top"_s},
      {R"({"4g_net":{"ICCID":""},"iccid":"  "})", std::nullopt},
  };
  for (const auto& [json, expected] : table) {
    EXPECT_EQ(_extractIccidFromBlePayload(object(json)), expected) << json;
  }
}

TEST(BTDeviceManagerParse, UsrConf) {
  // The ICCID inside lte is preferred to the top-level one, so "late" is not used.
  const BlufiUsrConfResult conf = BTDeviceManager::_parseUsrConf(replyWith(
      object(R"({"wifi":{"ip":"10.0.0.2"},"lte":{"apn":"cmnet","ICCID":"89"},"iccid":"late"})"), u"get_usr_conf"_s));
  EXPECT_EQ(conf.ip, u"10.0.0.2"_s);
  EXPECT_EQ(conf.apn, u"cmnet"_s);
  EXPECT_EQ(conf.iccid, u"89"_s);
  // An ipv4 member that is not text leaves the address unset even though ip holds text, and a
  // numeric apn is ignored too. With no ICCID in cell, the top-level value is taken.
  const BlufiUsrConfResult fallback = BTDeviceManager::_parseUsrConf(
      replyWith(object(R"({"wifi":{"ipv4":1,"ip":"x"},"cell":{"apn":2},"iccid":"late"})"), u"get_usr_conf"_s));
  EXPECT_FALSE(fallback.ip.has_value());
  EXPECT_FALSE(fallback.apn.has_value());
  EXPECT_EQ(fallback.iccid, u"late"_s);
}

}  // namespace
