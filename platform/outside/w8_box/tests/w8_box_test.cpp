#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QTemporaryDir>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "qstring_print.h"
#include "w8_box.h"

using namespace Qt::Literals::StringLiterals;
using vn::w8_box::W8Box;

namespace {

QJsonValue result(W8Box& box, const QString& method, const QJsonObject& arguments = {}) {
  const auto reply = box.call(method, arguments);
  EXPECT_FALSE(reply.error) << method.toStdString() << ": " << reply.error.value_or(QString()).toStdString();
  return reply.result;
}

QJsonObject quality(const QString& value) { return {{u"quality"_s, value}}; }

}  // namespace

TEST(W8BoxTest, UnpluggedBoxIsAbsentAndRefusesDeviceWork) {
  W8Box box;
  EXPECT_EQ(result(box, u"isVidPidExist"_s), QJsonValue(false));
  EXPECT_FALSE(result(box, u"getDeviceList"_s).toArray().contains(u"Pexa W0.8"_s));
  for (const QString& method : {u"open"_s, u"getW8DevInfo"_s, u"initKmProxy"_s, u"setLedStatus"_s}) {
    const auto reply = box.call(method, quality(u"1080P"_s));
    ASSERT_TRUE(reply.error) << method.toStdString();
    EXPECT_EQ(*reply.error, u"no W0.8 box on this machine"_s);
  }
}

TEST(W8BoxTest, OpensAtTheAskedResolutionAndClosesOnRelease) {
  W8Box box;
  box.control(u"plug"_s, {});
  EXPECT_TRUE(result(box, u"getDeviceList"_s).toArray().contains(u"Pexa W0.8"_s));
  EXPECT_EQ(result(box, u"open"_s, quality(u"1080P"_s)), QJsonValue(true));
  EXPECT_EQ(result(box, u"getSize"_s).toObject(), (QJsonObject{{u"width"_s, 1920}, {u"height"_s, 1080}}));
  EXPECT_EQ(result(box, u"setVideoQuality"_s, quality(u"720P"_s)), QJsonValue(true));
  EXPECT_EQ(result(box, u"getSize"_s).toObject(), (QJsonObject{{u"width"_s, 1280}, {u"height"_s, 720}}));
  result(box, u"release"_s);
  EXPECT_EQ(result(box, u"getSize"_s).toObject(), (QJsonObject{{u"width"_s, 0}, {u"height"_s, 0}}));
  EXPECT_TRUE(box.call(u"open"_s, quality(u"4K"_s)).error);
}

TEST(W8BoxTest, BusyCameraRefusesTheResolutionForTheGivenTries) {
  W8Box box;
  box.control(u"plug"_s, {});
  result(box, u"open"_s, quality(u"1080P"_s));
  ASSERT_FALSE(box.control(u"busy"_s, {{u"tries"_s, 3}}).error);
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_EQ(result(box, u"setVideoQuality"_s, quality(u"1080P"_s)), QJsonValue(false)) << attempt;
  }
  EXPECT_EQ(result(box, u"setVideoQuality"_s, quality(u"1080P"_s)), QJsonValue(true));
}

TEST(W8BoxTest, OpenFailsWithoutTheCaptureDeviceOrWhenScripted) {
  W8Box box;
  box.control(u"plug"_s, {});
  box.control(u"devices"_s, {{u"names"_s, QJsonArray{u"Integrated Camera"_s}}});
  EXPECT_EQ(result(box, u"open"_s, quality(u"1080P"_s)), QJsonValue(false));
  box.control(u"reset"_s, {});
  box.control(u"plug"_s, {});
  box.control(u"open_failing"_s, {{u"on"_s, true}});
  EXPECT_EQ(result(box, u"open"_s, quality(u"720P"_s)), QJsonValue(false));
}

TEST(W8BoxTest, DeviceInformationFollowsScriptThenState) {
  W8Box box;
  box.control(u"plug"_s, {});
  box.control(u"next_info"_s, {{u"answers"_s, QJsonArray{QJsonArray{u"a"_s, u"b"_s, u"1"_s}}}});
  EXPECT_EQ(result(box, u"getW8DevInfo"_s).toArray(), (QJsonArray{u"a"_s, u"b"_s, u"1"_s}));
  box.control(u"hdmi"_s, {{u"on"_s, false}});
  const QJsonArray info = result(box, u"getW8DevInfo"_s).toArray();
  ASSERT_EQ(info.size(), 5);
  EXPECT_EQ(info.at(0).toString(), u"W0.8"_s);
  EXPECT_FALSE(info.at(1).toString().isEmpty());
  EXPECT_EQ(info.at(2).toString(), u"0"_s);
  EXPECT_EQ(info.at(4).toString(), u"0"_s);  // capture not open
}

TEST(W8BoxTest, RefusedNameIsNotStored) {
  W8Box box;
  box.control(u"plug"_s, {});
  box.control(u"name_result"_s, {{u"value"_s, 5}});
  EXPECT_EQ(result(box, u"setW8DevInfo"_s, {{u"name"_s, u"Lab box"_s}}), QJsonValue(5));
  EXPECT_EQ(result(box, u"getW8DevInfo"_s).toArray().at(0).toString(), u"W0.8"_s);
  box.control(u"name_result"_s, {{u"value"_s, 0}});
  EXPECT_EQ(result(box, u"setW8DevInfo"_s, {{u"name"_s, u"Lab box"_s}}), QJsonValue(0));
  EXPECT_EQ(result(box, u"getW8DevInfo"_s).toArray().at(0).toString(), u"Lab box"_s);
}

TEST(W8BoxTest, UnplugClosesCaptureAndKeyboardPath) {
  W8Box box;
  box.control(u"plug"_s, {});
  result(box, u"initKmProxy"_s);
  result(box, u"open"_s, quality(u"1080P"_s));
  EXPECT_FALSE(box.call(u"mouseMove"_s, {{u"x"_s, 1}, {u"y"_s, 2}}).error);
  box.control(u"unplug"_s, {});
  box.control(u"plug"_s, {});
  EXPECT_TRUE(box.call(u"mouseMove"_s, {{u"x"_s, 1}, {u"y"_s, 2}}).error);
  EXPECT_EQ(box.frameWidth(), 0);
}

TEST(W8BoxTest, BadControlArgumentsAreErrors) {
  W8Box box;
  const QList<std::pair<QString, QJsonObject>> bad = {
      {u"hdmi"_s, {{u"on"_s, u"yes"_s}}},         {u"busy"_s, {{u"tries"_s, -1}}},
      {u"busy"_s, {}},                             {u"next_info"_s, {{u"answers"_s, QJsonArray{1}}}},
      {u"source"_s, {{u"kind"_s, u"camera"_s}}},  {u"release_delay"_s, {{u"ms"_s, 100000}}},
      {u"explode"_s, {}},
  };
  for (const auto& [command, arguments] : bad) EXPECT_TRUE(box.control(command, arguments).error) << command.toStdString();
  EXPECT_TRUE(box.call(u"noSuchOperation"_s, {}).error);
}

namespace {

// One Intel HEX record with its checksum.
QByteArray record(int type, int address, const QByteArray& data) {
  QByteArray bytes;
  bytes.append(char(data.size()));
  bytes.append(char(address >> 8));
  bytes.append(char(address & 0xFF));
  bytes.append(char(type));
  bytes.append(data);
  unsigned sum = 0;
  for (char byte : bytes) sum += static_cast<unsigned char>(byte);
  bytes.append(char((0x100 - (sum & 0xFF)) & 0xFF));
  return ':' + bytes.toHex().toUpper() + "\r\n";
}

const QByteArray kFirmware = record(4, 0, QByteArray::fromHex("0800")) + record(0, 0, QByteArray::fromHex("0102030405060708")) +
                             record(0, 8, QByteArray::fromHex("A0B0C0D0")) + record(1, 0, {});

QString firmwareFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  return path;
}

}  // namespace

TEST(W8BoxTest, OnlyAWellFormedIntelHexFileIsFirmware) {
  EXPECT_TRUE(W8Box::isIntelHex(kFirmware));
  QByteArray badChecksum = kFirmware;
  badChecksum[badChecksum.indexOf("0102") + 2] = '3';
  const QList<std::pair<const char*, QByteArray>> bad = {
      {"empty", {}},
      {"no end record", record(0, 0, "AB")},
      {"a record after the end", kFirmware + record(0, 16, "AB")},
      {"a wrong checksum", badChecksum},
      {"a short record", ":0400000001\n" + record(1, 0, {})},
      {"no colon", kFirmware.mid(1)},
      {"not hex", ":0Z0000000102\n" + record(1, 0, {})},
      {"an unknown type", record(7, 0, "A") + record(1, 0, {})},
      {"an end record with data", record(1, 0, "A")},
      {"text", "firmware 1.1.0\n"},
  };
  for (const auto& [why, content] : bad) EXPECT_FALSE(W8Box::isIntelHex(content)) << why;
}

TEST(W8BoxTest, AnUpgradeStepsThroughItsProgressRestartsTheBoxAndBringsItBackWithTheNewVersion) {
  QTemporaryDir dir;
  qint64 now = 1000;
  W8Box box;
  box.setClock([&now] { return now; });
  box.control(u"plug"_s, {});
  box.call(u"open"_s, quality(u"1080P"_s));
  EXPECT_EQ(result(box, u"getUpgradeProgress"_s).toArray(), (QJsonArray{-2, -2}));
  EXPECT_EQ(result(box, u"reqUpgradeFirmware"_s, {{u"path"_s, u"/no/such/file.hex"_s}}), QJsonValue(0));
  EXPECT_EQ(result(box, u"reqUpgradeFirmware"_s, {{u"path"_s, firmwareFile(dir, u"bad.hex"_s, "garbage\n")}}),
            QJsonValue(0));
  EXPECT_EQ(result(box, u"getUpgradeProgress"_s).toArray(), (QJsonArray{-2, -2}));
  EXPECT_EQ(result(box, u"reqUpgradeFirmware"_s, {{u"path"_s, firmwareFile(dir, u"ok.hex"_s, kFirmware)}}),
            QJsonValue(1));
  for (int done = 0; done < 5; ++done) {
    EXPECT_TRUE(box.plugged()) << done;
    EXPECT_EQ(result(box, u"getUpgradeProgress"_s).toArray(), (QJsonArray{done, 5}));
  }
  // The box restarts: absent for 3 s, then back with the new firmware and a closed capture.
  EXPECT_FALSE(box.plugged());
  EXPECT_EQ(result(box, u"isVidPidExist"_s), QJsonValue(false));
  EXPECT_TRUE(box.call(u"getW8DevInfo"_s, {}).error);
  now += W8Box::kRestartMs - 1;
  EXPECT_FALSE(box.plugged());
  now += 1;
  EXPECT_EQ(result(box, u"isVidPidExist"_s), QJsonValue(true));
  EXPECT_EQ(result(box, u"getW8DevInfo"_s).toArray().at(3), QJsonValue(u"1.1.0"_s));
  EXPECT_EQ(result(box, u"getW8DevInfo"_s).toArray().at(4), QJsonValue(u"0"_s));
  EXPECT_EQ(result(box, u"getUpgradeProgress"_s).toArray(), (QJsonArray{-2, -2}));
}

TEST(W8BoxTest, AScriptedProgressIsAnsweredInTurnAndItsLastAnswerStays) {
  QTemporaryDir dir;
  W8Box box;
  box.control(u"plug"_s, {});
  ASSERT_FALSE(box.control(u"upgrade_version"_s, {{u"version"_s, u"2.0.0"_s}}).error);
  ASSERT_FALSE(box.control(u"upgrade_progress"_s, {{u"steps"_s, QJsonArray{QJsonArray{0, 5}, QJsonArray{6, 5}}}}).error);
  EXPECT_TRUE(box.control(u"upgrade_progress"_s, {{u"steps"_s, QJsonArray{QJsonArray{1}}}}).error);
  EXPECT_TRUE(box.control(u"upgrade_version"_s, {{u"version"_s, 2}}).error);
  EXPECT_EQ(result(box, u"reqUpgradeFirmware"_s, {{u"path"_s, firmwareFile(dir, u"ok.hex"_s, kFirmware)}}),
            QJsonValue(1));
  EXPECT_EQ(result(box, u"getUpgradeProgress"_s).toArray(), (QJsonArray{0, 5}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(result(box, u"getUpgradeProgress"_s).toArray(), (QJsonArray{6, 5}));
  // A failed upgrade does not restart the box.
  EXPECT_TRUE(box.plugged());
}
