// The demo account's smart hardware through vn_hardware_probe against the seeded stand-in.

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "backend_standin_process.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class HardwareProbeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    QFile secrets(dir->filePath(u"secrets.json"_s));
    ASSERT_TRUE(secrets.open(QIODevice::WriteOnly));
    // The password for demo must match the one that run() sends with its sign-in.
    secrets.write(R"({"accounts": {"demo": {"password": "pw-demo-hw"}, "lin": {"password": "pw-lin"}}})");
    secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Closing flushes the buffered text to disk, so the process started next reads the complete
    // file.
    secrets.close();
    standin = std::make_unique<vn::backend::BackendStandinProcess>(
        QString::fromUtf8(VN_BACKEND_STANDIN_PATH), dir->filePath(u"backend"_s), QStringList{u"api=https"_s},
        QStringList{u"--seed"_s, QString::fromUtf8(VN_DEMO_SEED), u"--secrets"_s, secrets.fileName()});
  }
  static void TearDownTestSuite() {
    // The process goes first because its data directory lies inside the temporary one, which is
    // deleted right after.
    standin.reset();
    dir.reset();
  }
  // The answer lines of the commands after the sign-in, in order.
  static QList<QJsonObject> run(const QByteArray& commands) {
    QProcess probe;
    probe.start(QString::fromUtf8(VN_HARDWARE_PROBE_PATH),
                {u"--ca"_s, standin->caPem(), u"--host"_s, standin->authority(u"api"_s)});
    EXPECT_TRUE(probe.waitForStarted());
    probe.write("signin demo pw-demo-hw\n" + commands);
    // Ends the probe's input once the pending commands are written. A probe that reads until end
    // of input would otherwise keep waiting, and the wait below would run its full 60 seconds.
    probe.closeWriteChannel();
    EXPECT_TRUE(probe.waitForFinished(60'000));
    QList<QJsonObject> lines;
    for (const QByteArray& text : probe.readAllStandardOutput().split('\n')) {
      // The piece after the last newline is empty and parses to a null document, so it is dropped
      // like other text that is no JSON object.
      const QJsonDocument document = QJsonDocument::fromJson(text);
      // With the sign-in's answer left out, index 0 belongs to the first command passed in.
      if (document.isObject() && document.object().value(u"cmd"_s).toString() != u"signin"_s) {
        lines.append(document.object());
      }
    }
    return lines;
  }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::BackendStandinProcess> standin;
};

TEST_F(HardwareProbeTest, TheDemoDevicesLoadInOrderAndARenameShowsAtTheNextLoad) {
  const QList<QJsonObject> lines = run("load\nop rename J5PA00007002 Desk strip\nload\n");
  ASSERT_EQ(lines.size(), 3);
  const QJsonArray devices = lines.at(0).value(u"devices"_s).toArray();
  QStringList serials;
  for (const QJsonValue& device : devices) serials.append(device[u"sn"_s].toString());
  EXPECT_EQ(serials, (QStringList{u"H4B2A0007001"_s, u"J5PA00007002"_s, u"J9PR00007003"_s, u"V4UZ00007004"_s,
                                  u"W2ST00007005"_s, u"H3PR00007006"_s}));
  const QJsonObject strip = devices.at(1).toObject();
  EXPECT_EQ(strip.value(u"outletcount"_s).toInt(), 4);
  EXPECT_EQ(strip.value(u"memos"_s).toObject(),
            (QJsonObject{{u"2"_s, u"打印机 Printer"_s}, {u"3"_s, u"Wi-Fi router"_s}}));
  EXPECT_EQ(lines.at(1).value(u"ok"_s).toBool(), true);
  EXPECT_EQ(lines.at(2).value(u"devices"_s).toArray().at(1)[u"name"_s].toString(), u"Desk strip"_s);
}

TEST_F(HardwareProbeTest, CountdownsCapabilitiesIconsAndBadCommands) {
  const QList<QJsonObject> lines = run(
      "load\nop getPlugCntDown J5PA00007002 3\nop addPlugCntDown J5PA00007002 3 60 0\n"
      "op addPlugCntDown J5PA00007002 3 60 0\ncaps H6-V2\nicon H4B2A0007001\nop nonsense X\n"
      "op getPlugCntDown J5PA00007002\n");
  // Eight commands give eight lines: a refused or malformed command answers too, which keeps the
  // indexes below in step.
  ASSERT_EQ(lines.size(), 8);
  // With no countdown set, the answer carries result 11 and is not marked as failed.
  EXPECT_EQ(lines.at(1).value(u"result"_s)[u"result"_s].toInt(), 11);
  EXPECT_FALSE(lines.at(1).contains(u"failed"_s));
  EXPECT_EQ(lines.at(2).value(u"ok"_s).toBool(), true);
  // Worded in the build's default language; the English table is checked by the unit tests.
  EXPECT_EQ(lines.at(3).value(u"desc"_s).toString(), u"plug/result_7"_s);
  EXPECT_FALSE(lines.at(3).value(u"text"_s).toString().isEmpty());
  EXPECT_EQ(lines.at(4).value(u"timing"_s).toBool(), true);
  EXPECT_EQ(lines.at(4).value(u"mqtt"_s).toBool(), false);
  EXPECT_EQ(lines.at(5).value(u"codePoint"_s).toInt(), 59075);
  EXPECT_EQ(lines.at(5).value(u"svg"_s).toString(), u"hardware/h4.svg"_s);
  EXPECT_TRUE(lines.at(6).value(u"error"_s).toString().contains(u"unknown operation"_s));
  // The outlet number is missing from this command, and that is answered with an error line.
  EXPECT_TRUE(lines.at(7).contains(u"error"_s));
}

}  // namespace
