#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <string>

#include "desktop_upload_event_handler.h"
#include "upload_data_storage.h"
#include "upload_log_data_manager.h"
#include "upload_log_event_manager.h"
#include "upload_log_fields.h"
#include "upload_log_file_transmission_request.h"
#include "upload_log_request.h"
#include "upload_log_property_helper.h"
#include "upload_log_record_text.h"

using namespace Qt::Literals::StringLiterals;
namespace ul = vn::upload_log;

namespace {

struct ProtocolCase {
  qint64 protocol;
  qint64 relay;
  const char16_t* expected;
};

}  // namespace

TEST(UploadLogTablesTest, ProtocolNamesByProtocolAndRelay) {
  const ProtocolCase cases[] = {
      {1, 2, u"tcpv4_forward"}, {1, 3, u"tcpv4_forward"}, {2, 2, u"tcpv6_forward"},
      {2, 0, u"tcpv6_forward"}, {3, 2, u"udpv4_p2p"},     {3, 3, u"udpv4_forward"},
      {4, 2, u"udpv6_p2p"},     {4, 1, u"udpv6_forward"}, {5, 2, u"udx_p2p"},
      {5, 3, u"udx_forward"},   {6, 2, u"qfl_p2p"},       {6, 0, u"qfl_p2p"},
      {6, 3, u"qfl_p2p"},       {0, 2, u"unknown"},       {0, 3, u"unknown"},
      // Outside the lists: protocol unknown, relay P2P.
      {7, 2, u"unknown"},       {-1, 2, u"unknown"},      {3, 7, u"udpv4_p2p"},
      {3, -1, u"udpv4_p2p"},    {6, 99, u"qfl_p2p"},
  };
  for (const ProtocolCase& c : cases) {
    EXPECT_EQ(UploadDataStorage::getProtocol(c.protocol, c.relay), QString::fromUtf16(c.expected))
        << "protocol " << c.protocol << " relay " << c.relay;
  }
}

TEST(UploadLogTablesTest, CodecNamesByIndex) {
  const QStringList names = {u""_s, u"vp8"_s, u"vp9"_s, u"h264"_s, u"saddc"_s, u"h265"_s, u"av1"_s};
  for (qint64 i = 0; i < names.size(); ++i) EXPECT_EQ(ul::codecName(i), names.at(i)) << i;
  EXPECT_EQ(ul::codecName(7), QString());
  EXPECT_EQ(ul::codecName(-1), QString());
}

TEST(UploadLogTablesTest, PeaksAreTheThreeHighestDistinctSamples) {
  const struct {
    QList<qint64> samples;
    const char16_t* expected;
  } cases[] = {
      {{5, 5, 3}, u"[0,3,5]"},     {{}, u""},
      {{7}, u"[0,0,7]"},           {{1, 9, 4, 9, 2, 8}, u"[4,8,9]"},
      {{0, 0, 0}, u"[0,0,0]"},     {{300, 12, 45}, u"[12,45,300]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ul::peakText(c.samples), QString::fromUtf16(c.expected));
  }
}

TEST(UploadLogTablesTest, FlowStepsOfACounter) {
  // 4 KiB over 2 s: 2 KiB/s; the counter becomes the window's base.
  ul::FlowStep step = ul::flowStep(4096, 0, 2.0);
  EXPECT_EQ(step.rate, 2);
  EXPECT_DOUBLE_EQ(step.trafficKiB, 4.0);
  EXPECT_EQ(step.last, 4096);
  // Rates are truncated; under one second there is no rate but there is traffic.
  EXPECT_EQ(ul::flowStep(5 * 1024, 0, 2.0).rate, 2);
  step = ul::flowStep(3000, 1000, 0.5);
  EXPECT_EQ(step.rate, 0);
  EXPECT_EQ(step.last, 3000);
  EXPECT_GT(step.trafficKiB, 1.9);
  // A counter going down (reconnection): nothing for this window, the base stays.
  step = ul::flowStep(100, 50'000, 5.0);
  EXPECT_EQ(step.rate, 0);
  EXPECT_DOUBLE_EQ(step.trafficKiB, 0.0);
  EXPECT_EQ(step.last, 50'000);
  // The next window measures against the kept base again.
  EXPECT_EQ(ul::flowStep(50'000 + 10 * 1024, step.last, 1.0).rate, 10);
}

TEST(UploadLogTablesTest, DesktopModeTexts) {
  EXPECT_EQ(ul::desktopModeText(u"intellect"_s), u"work"_s);
  EXPECT_EQ(ul::desktopModeText(u"game"_s), u"game"_s);
  EXPECT_EQ(ul::desktopModeText(u"realColor"_s), u"truecolor"_s);
  EXPECT_EQ(ul::desktopModeText(u"speed"_s), u"speed"_s);
  EXPECT_EQ(ul::desktopModeText(u"quality"_s), u"hd"_s);
  EXPECT_EQ(ul::desktopModeText(u"other"_s), QString());
}

TEST(UploadLogRecordTextTest, FieldsKeepTheirPlaceAndMissingValuesReadNull) {
  UploadLogFields fields;
  fields.set(u"a"_s, u"1"_s);
  fields.set(u"b"_s, std::nullopt);
  fields.set(u"c"_s, u"3"_s);
  fields.set(u"a"_s, u"9"_s);
  EXPECT_EQ(fields.lineText(), u"|a:9|b:null|c:3"_s);
  UploadLogFields more;
  more.set(u"c"_s, u"x"_s);
  more.set(u"d"_s, u"4"_s);
  fields.append(more);
  fields.remove(u"b"_s);
  EXPECT_EQ(fields.lineText(), u"|a:9|c:x|d:4"_s);
}

TEST(UploadLogRecordTextTest, FieldEditsTouchOnlyTheirKey) {
  const QString text = u"2025/01/02:03:04:05|mode:-|desktop_mode:game|event:32773|x:1"_s;
  EXPECT_EQ(ul::replaceFieldValue(text, u"mode"_s, u"p2p"_s),
            u"2025/01/02:03:04:05|mode:p2p|desktop_mode:game|event:32773|x:1"_s);
  EXPECT_EQ(ul::removeField(text, u"event"_s), u"2025/01/02:03:04:05|mode:-|desktop_mode:game|x:1"_s);
  EXPECT_TRUE(ul::hasField(text, u"desktop_mode"_s));
  EXPECT_TRUE(ul::hasField(u"mode:1|a:2"_s, u"mode"_s));
  EXPECT_FALSE(ul::hasField(text, u"performance_mode"_s));
  EXPECT_FALSE(ul::hasField(text, u"ode"_s));
}

TEST(UploadLogRecordTextTest, JsonNumbersReadAsIntegers) {
  const QJsonObject object =
      QJsonDocument::fromJson(R"({"a":3.9,"b":"7","c":null,"d":-2,"e":1e300})").object();
  EXPECT_EQ(ul::jsonInt(object, u"a"_s), 3);
  EXPECT_EQ(ul::jsonInt(object, u"b"_s), 0);
  EXPECT_EQ(ul::jsonInt(object, u"c"_s), 0);
  EXPECT_EQ(ul::jsonInt(object, u"d"_s), -2);
  EXPECT_EQ(ul::jsonInt(object, u"missing"_s), 0);
  EXPECT_GT(ul::jsonInt(object, u"e"_s), 0);
}

TEST(UploadLogPropertyTest, OnlyAJsonObjectTextIsAPropertyMap) {
  EXPECT_FALSE(ul::propertyRecordJson(nullptr));
  const std::string texts[] = {"", "[1,2]", "not json", "42"};
  for (const std::string& text : texts) {
    VN_PropertyParam_ record{};
    record.type = 6;
    record.data.asText = text.c_str();
    EXPECT_FALSE(ul::propertyRecordJson(&record)) << text;
  }
  VN_PropertyParam_ empty{};
  EXPECT_FALSE(ul::propertyRecordJson(&empty));
  const std::string object = R"({"isUdx":1,"mode":"p2p"})";
  VN_PropertyParam_ record{};
  record.type = 6;
  record.data.asText = object.c_str();
  const auto json = ul::propertyRecordJson(&record);
  ASSERT_TRUE(json);
  EXPECT_EQ(json->value(u"mode"_s).toString(), u"p2p"_s);
}

TEST(UploadLogRegistryTest, EmptyIdsRegisterNothingAndCreationReplaces) {
  UploadLogEventManager& events = UploadLogEventManager::instance();
  events.clear();
  EXPECT_EQ(events.createEventHandler(QString()), nullptr);
  EXPECT_EQ(events.createEventHandler(u""_s), nullptr);
  EXPECT_EQ(events.getEventHandler(QString()), nullptr);
  EXPECT_EQ(events.createDesktopInstance(QString(), nullptr), nullptr);

  const auto first = events.createEventHandler(u"R1-desktop"_s);
  const auto second = events.createEventHandler(u"R1-desktop"_s);
  EXPECT_NE(first, second);
  EXPECT_EQ(events.getEventHandler(u"R1-desktop"_s), second);
  events.removeEventHandler(u"R1-desktop"_s);
  EXPECT_EQ(events.getEventHandler(u"R1-desktop"_s), nullptr);

  UploadLogDataManager& data = UploadLogDataManager::instance();
  EXPECT_EQ(data.createInstance(QString()), nullptr);
  const auto storage = data.createInstance(u"R1-file"_s);
  EXPECT_EQ(storage->mode, u"p2p"_s);
  EXPECT_TRUE(storage->channel.isEmpty());
  EXPECT_TRUE(storage->performanceOptionFields.isEmpty());
  EXPECT_NE(data.createInstance(u"R1-file"_s), storage);
  data.removeInstance(u"R1-file"_s);
  EXPECT_EQ(data.getInstance(u"R1-file"_s), nullptr);
}

TEST(UploadLogRegistryTest, FeatureNamesAndGroups) {
  EXPECT_EQ(DesktopUploadEventHandler::featureNameOf(u"abc-12-superdesktop"_s), u"superdesktop"_s);
  EXPECT_EQ(DesktopUploadEventHandler::featureNameOf(QString()), QString());
  EXPECT_EQ(DesktopUploadEventHandler::featureNameOf(u"nodash"_s), u"nodash"_s);
  for (const QString& name : {u"desktop"_s, u"extendscreen"_s, u"superdesktop"_s, u"projection_view"_s}) {
    EXPECT_EQ(DesktopUploadEventHandler::groupOf(name), UploadLogFeatureGroup::desktop) << name.toStdString();
  }
  EXPECT_EQ(DesktopUploadEventHandler::groupOf(u"file"_s), UploadLogFeatureGroup::file);
  EXPECT_EQ(DesktopUploadEventHandler::groupOf(u"fileflash"_s), UploadLogFeatureGroup::file);
  EXPECT_EQ(DesktopUploadEventHandler::groupOf(u"forward"_s), UploadLogFeatureGroup::portForward);
  for (const QString& name : {u"cmd"_s, u"ssh"_s, u"Desktop"_s, u""_s}) {
    EXPECT_FALSE(DesktopUploadEventHandler::isSupportedFeature(name)) << name.toStdString();
  }
}

TEST(UploadLogRegistryTest, PortForwardStartTextStoreReadsTheStorage) {
  UploadLogDataManager& data = UploadLogDataManager::instance();
  UploadLogPortForwardTextStore store;
  EXPECT_FALSE(store.startLogText(u"R9-forward"_s));
  store.setStartLogText(u"R9-forward"_s, u"ignored"_s);
  EXPECT_EQ(data.getInstance(u"R9-forward"_s), nullptr);
  data.createInstance(u"R9-forward"_s);
  EXPECT_FALSE(store.startLogText(u"R9-forward"_s));
  store.setStartLogText(u"R9-forward"_s, u"t|mode:-"_s);
  EXPECT_EQ(store.startLogText(u"R9-forward"_s), u"t|mode:-"_s);
  store.removeEntry(u"R9-forward"_s);
  EXPECT_EQ(data.getInstance(u"R9-forward"_s), nullptr);
}

TEST(UploadLogHostsTest, CollectionHostsComeFromTheInstallationSettings) {
  QTemporaryDir dir;
  const QString path = dir.filePath(u"install-settings.ini"_s);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[upload_log]\ncollection_host=logs.example:8443\nfile_transfer_host=ft.example\n");
  file.close();
  qputenv("VN_INSTALL_SETTINGS", path.toUtf8());
  EXPECT_EQ(UploadLogRequest::collectionHost(), u"logs.example:8443"_s);
  EXPECT_EQ(UploadLogFileTransmissionRequest::collectionHost(), u"ft.example"_s);
  UploadLogRequest::setCollectionHost(u"127.0.0.1:1"_s);
  EXPECT_EQ(UploadLogRequest(u"r"_s).url(), u"https://127.0.0.1:1/vncollection"_s);
  EXPECT_EQ(UploadLogFileTransmissionRequest::collectionHost(), u"ft.example"_s);
  UploadLogRequest::setCollectionHost({});
  EXPECT_TRUE(UploadLogFileTransmissionRequest(u"t"_s).extraMap().value(u"accessTokenSupport"_s).toBool());
  EXPECT_FALSE(UploadLogRequest(u"r"_s).extraMap().value(u"accessTokenSupport"_s).toBool());
  qunsetenv("VN_INSTALL_SETTINGS");
}
