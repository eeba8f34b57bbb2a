// The session-time stores on the app's preferences: the stored text, replacement, broken text,
// overlapping saves, the wire names and the latest host.

#include <gtest/gtest.h>

#include <QtCore/QCborMap>
#include <QtCore/QJsonDocument>

#include "box_store.h"
#include "remote_time_local_storage_utils.h"
#include "shared_preferences_utils.h"
#include "store_test_fixture.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

RemoteTimeStamp at(int year, int month, int day, int hour, int minute, int second, int ms) {
  return RemoteTimeStamp{QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms)), 0};
}

std::shared_ptr<VNHost> account(const QString& id) {
  return VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, id}, {u"info"_s, QCborMap{{u"name"_s, id}}}});
}

class RemoteTimeStoreTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    BoxStore::share().setBaseFolder(dirPath());
  }
  QString stored(RemoteTimeType kind) {
    return awaitTask(SharedPreferencesUtils::getData(remoteTimeStoreKey(kind), QString())).toString();
  }
  void store(RemoteTimeType kind, const QString& text) {
    awaitTask(SharedPreferencesUtils::setData(remoteTimeStoreKey(kind), text));
  }
  void save(PluginType type, const QString& id, RemoteTimeType kind, RemoteTimeStamp time) {
    awaitTask(RemoteTimeLocalStorageUtils::saveRemoteTimeLocaleStorage(type, id, kind, std::move(time)));
  }
};

TEST_F(RemoteTimeStoreTest, AnEndedSessionIsWrittenAndALaterFeatureReplacesIt) {
  save(PluginType::desktop, u"77"_s, RemoteTimeType::endTime, at(2024, 1, 2, 3, 4, 5, 123));
  EXPECT_EQ(stored(RemoteTimeType::endTime),
            uR"({"77":{"remoteId":"77","name":"","time":"2024-01-02 03:04:05.123","pluginName":"desktop"}})"_s);
  EXPECT_TRUE(stored(RemoteTimeType::startTime).isEmpty()) << "the start store is another entry";

  save(PluginType::file, u"77"_s, RemoteTimeType::endTime, at(2024, 1, 2, 4, 0, 0, 0));
  EXPECT_EQ(stored(RemoteTimeType::endTime),
            uR"({"77":{"remoteId":"77","name":"","time":"2024-01-02 04:00:00.000","pluginName":"file"}})"_s);
  ASSERT_EQ(RemoteTimeLocalStorageUtils::finishRemoteTimeMap().size(), 1);
}

TEST_F(RemoteTimeStoreTest, BrokenOrForeignTextReadsEmptyAndTheNextWriteIsValid) {
  for (const QString& text : {u"{not json"_s, u"[1,2]"_s, u"\"text\""_s, QString()}) {
    store(RemoteTimeType::endTime, text);
    EXPECT_TRUE(awaitTask(RemoteTimeLocalStorageUtils::getRemoteTimeStorageData(RemoteTimeType::endTime)).isEmpty())
        << text.toStdString();
    save(PluginType::cmd, u"5"_s, RemoteTimeType::endTime, at(2024, 3, 1, 0, 0, 0, 0));
    QJsonParseError error{};
    const QJsonDocument written = QJsonDocument::fromJson(stored(RemoteTimeType::endTime).toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    EXPECT_EQ(written.object().keys(), QStringList{u"5"_s});
    EXPECT_EQ(written.object().value(u"5"_s).toObject().value(u"pluginName"_s).toString(), u"cmd2"_s);
  }
}

TEST_F(RemoteTimeStoreTest, MembersThatAreNotObjectsAreSkippedAndOrderIsKept) {
  store(RemoteTimeType::endTime,
        uR"({"9":{"time":"2024-01-01 00:00:00.000","pluginName":"ssh"},"x":5,"1":{"time":"null","name":"n"}})"_s);
  const RemoteTimeMap map = awaitTask(RemoteTimeLocalStorageUtils::getRemoteTimeStorageData(RemoteTimeType::endTime));
  ASSERT_EQ(map.size(), 2);
  EXPECT_EQ(map.at(0).remoteId, u"9"_s);
  EXPECT_EQ(map.at(1).remoteId, u"1"_s);
  EXPECT_EQ(map.at(1).name, u"n"_s);
  EXPECT_FALSE(map.at(1).time.has_value());
  save(PluginType::ssh, u"3"_s, RemoteTimeType::endTime, at(2024, 1, 1, 0, 0, 0, 0));
  const QString text = stored(RemoteTimeType::endTime);
  EXPECT_LT(text.indexOf(u"\"9\""_s), text.indexOf(u"\"1\""_s)) << "members keep their place";
  EXPECT_LT(text.indexOf(u"\"1\""_s), text.indexOf(u"\"3\""_s)) << "a new host goes last";
  EXPECT_TRUE(text.contains(uR"("1":{"remoteId":"1","name":"n","time":"null","pluginName":""})"_s)) << text.toStdString();
}

TEST_F(RemoteTimeStoreTest, SavesStartedTogetherAllLand) {
  RemoteTimeLocalStorageUtils::saveStartRemoteTimeLocal(u"77"_s, at(2024, 1, 2, 3, 0, 0, 0), PluginType::desktop);
  RemoteTimeLocalStorageUtils::saveFinishRemoteTimeLocal(u"77"_s, at(2024, 1, 2, 4, 0, 0, 0), PluginType::desktop);
  RemoteTimeLocalStorageUtils::saveFinishRemoteTimeLocal(u"78"_s, at(2024, 1, 2, 5, 0, 0, 0), PluginType::camera);
  RemoteTimeLocalStorageUtils::saveFinishRemoteTimeLocal(u"79"_s, at(2024, 1, 2, 6, 0, 0, 0), PluginType::file);
  awaitTask(RemoteTimeLocalStorageUtils::waitForSaves());
  EXPECT_EQ(QJsonDocument::fromJson(stored(RemoteTimeType::startTime).toUtf8()).object().keys(), QStringList{u"77"_s});
  EXPECT_EQ(QJsonDocument::fromJson(stored(RemoteTimeType::endTime).toUtf8()).object().keys(),
            (QStringList{u"77"_s, u"78"_s, u"79"_s}));
}

TEST_F(RemoteTimeStoreTest, TheLatestEndAmongTheGivenHosts) {
  const auto a = account(u"A"_s);
  const auto b = account(u"B"_s);
  store(RemoteTimeType::endTime,
        uR"({"A":{"time":"2024-01-01 10:00:00.000"},"B":{"time":"2024-01-02 10:00:00.000"},)"
        uR"("C":{"time":"null"},"D":{"time":"2024-13-40 99:00:00"},"E":{"time":"2024-01-01 10:00:00.000"}})"_s);
  EXPECT_EQ(awaitTask(RemoteTimeLocalStorageUtils::getLastRemoteHost({a})), a) << "B is not in the list";
  EXPECT_EQ(awaitTask(RemoteTimeLocalStorageUtils::getLastRemoteHost({a, b})), b);
  EXPECT_EQ(awaitTask(RemoteTimeLocalStorageUtils::getLastRemoteHostRemoteId({a, account(u"E"_s)})), u"A"_s)
      << "equal times: the first in map order";
  EXPECT_EQ(awaitTask(RemoteTimeLocalStorageUtils::getLastRemoteHost({account(u"C"_s), account(u"D"_s)})), nullptr)
      << "a null or malformed time is never the latest";

  // A partner-ID host stands in the store under "k" + its ID.
  const auto partner = VNHost::fake(u"123456789"_s);
  store(RemoteTimeType::endTime, uR"({"k123456789":{"time":"2024-01-01 10:00:00.000"}})"_s);
  ASSERT_EQ(partner->remoteId(), u"k123456789"_s);
  EXPECT_EQ(awaitTask(RemoteTimeLocalStorageUtils::getLastRemoteHost({a, partner})), partner);
}

TEST(RemoteTimeNames, EveryFeatureHasItsWireName) {
  const QList<std::pair<PluginType, QString>> names = {
      {PluginType::desktop, u"desktop"_s},          {PluginType::desktopWatch, u"desktop"_s},
      {PluginType::camera, u"newcamera"_s},         {PluginType::file, u"file"_s},
      {PluginType::cmd, u"cmd2"_s},                 {PluginType::ssh, u"ssh"_s},
      {PluginType::rdp, u"rdp"_s},                  {PluginType::foldShare, u"foldershare"_s},
      {PluginType::audio, u"soundv2"_s},            {PluginType::chatAudio, u"soundv2"_s},
      {PluginType::cameraAudio, u"microphonev2"_s}, {PluginType::restart, u"restart"_s},
      {PluginType::shutdown, u"shutdown"_s},        {PluginType::extendScreen, u"extend_screen"_s},
      {PluginType::auxchannel, u"auxiliary_channel"_s}, {PluginType::audioV1, u"soundv1"_s},
      {PluginType::portforward, u"forward"_s},      {PluginType::usbip, u"usbip"_s},
      {PluginType::fastcodeProject, u"projection_view"_s}, {PluginType::unknown, u"unknown"_s}};
  ASSERT_EQ(names.size(), kPluginTypeCount);
  for (const auto& [type, name] : names) EXPECT_EQ(remoteTimePluginName(type), name) << toString(type).toStdString();
}

TEST(RemoteTimeText, WrittenAndReadBack) {
  EXPECT_EQ(at(2024, 1, 2, 3, 4, 5, 123).toText(), u"2024-01-02 03:04:05.123"_s);
  RemoteTimeStamp micro = at(2024, 1, 2, 3, 4, 5, 123);
  micro.microseconds = 456;
  EXPECT_EQ(micro.toText(), u"2024-01-02 03:04:05.123456"_s);
  EXPECT_EQ(at(987, 12, 31, 23, 59, 59, 9).toText(), u"0987-12-31 23:59:59.009"_s);

  const auto parsed = RemoteTimeStamp::parse(u"2024-01-02 03:04:05.123456"_s);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->time, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 123)));
  EXPECT_EQ(parsed->microseconds, 456);
  EXPECT_TRUE(micro.isAfter(at(2024, 1, 2, 3, 4, 5, 123)));
  EXPECT_EQ(RemoteTimeStamp::parse(u"2024-01-02T03:04:05"_s)->time, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
  EXPECT_EQ(RemoteTimeStamp::parse(u"2024-01-02 03:04:05.000Z"_s)->time.toUTC(),
            QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC));
  for (const QString& bad : {u"null"_s, QString(), u"2024-02-30 00:00:00.000"_s, u"2024-01-02 25:00:00"_s,
                             u"yesterday"_s, u"2024-01-02 03:04:05.123 trailing"_s}) {
    EXPECT_FALSE(RemoteTimeStamp::parse(bad)) << bad.toStdString();
  }
}

}  // namespace
