// The diagnosis record's own texts: the masked account, the clipboard text line by line, the
// current delay, the name tables and the fields a new record keeps from the previous one.

#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "l10n_locale.h"
#include "localization_scope.h"
#include "rd_diagnosis_data.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RdDiagnosisDataTest : public ::testing::Test {
 protected:
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};

  static RDDiagnosisData windowsRecord() {
    RDDiagnosisData d;
    d.controlOs = u"windows"_s;
    d.controlVersion = u"v3.1.0.7"_s;
    d.controlOsVersion = u"10.0.19045"_s;
    d.remotePlatform = u"windows"_s;
    d.remoteVersion = u"v3.0.2"_s;
    d.remoteOsVersion = u"11"_s;
    d.controlIp = u"10.0.0.2"_s;
    d.remoteIp = u"10.0.0.9"_s;
    d.connectType = u"UDP"_s;
    d.controlLsp = u"Telecom"_s;
    d.remoteLsp = u"Unicom"_s;
    d.bandwidth = u"320"_s;
    d.networkLatency = u"12"_s;
    d.realtimeNetworkLatency = 10;
    d.fps = u"60"_s;
    d.maxFps = u"75"_s;
    d.desktopModeName = u"Smart"_s;
    d.encodeInfo = u"Hardware-Nvidia/AVC"_s;
    d.decodeInfo = u"Hardware-D11VA"_s;
    d.encodeAvgDelay = u"12.34"_s;
    d.decodeAvgDelay = u"5.00"_s;
    d.captureSchemeName = u"DXGI"_s;
    d.renderName = u"GPU"_s;
    d.controlResolution = u"2560 X 1440"_s;
    d.remoteResolution = u"1920 X 1080"_s;
    d.windowResolution = u"1280 X 720"_s;
    d.fitModeName = u"Auto Fit"_s;
    d.controlCpuUsage = u"12%"_s;
    d.remoteCpuUsage = u"37%"_s;
    d.controlGpuUsage = u"8%"_s;
    d.remoteGpuUsage = u"Unknown"_s;
    return d;
  }
  static QStringList lines(const QString& text) {
    QStringList all = text.split(u'\n');
    EXPECT_EQ(all.takeLast(), QString()) << "the text ends with a line feed";
    return all;
  }
};

TEST_F(RdDiagnosisDataTest, AccountsAreMaskedByTheirLength) {
  const QList<std::pair<QString, QString>> rows{{QString(), QString()}, {u"a"_s, u"a"_s},       {u"ab"_s, u"a***"_s},
                                                {u"abc"_s, u"a***c"_s}, {u"abcd"_s, u"a***d"_s}, {u"abcdef"_s, u"ab***ef"_s}};
  for (const auto& [account, masked] : rows) EXPECT_EQ(RDDiagnosisData::_depolarizationAccount(account), masked);
}

TEST_F(RdDiagnosisDataTest, TheCopyTextOfAWindowsHostHasEveryLine) {
  const QStringList all = lines(windowsRecord().toCopyText(u"abcdef"_s));
  ASSERT_EQ(all.size(), 26);
  EXPECT_EQ(all.at(0), u"Remote Method\uFF1ADevice List Remote Controller Account\uFF1Aab***ef "_s);
  EXPECT_TRUE(all.at(1).startsWith(u"Controller"_s) && all.at(1).endsWith(u"\uFF1Awindows v3.1.0.7"_s));
  EXPECT_TRUE(all.at(4).endsWith(u"\uFF1Awindows 11"_s));
  EXPECT_TRUE(all.at(5).endsWith(u"IP\uFF1A10.0.0.2"_s));
  EXPECT_TRUE(all.at(10).endsWith(u"\uFF1A320KB/s"_s));
  // 12.34 + 5.00 rounded up is 18, plus one: above the current latency of 10.
  EXPECT_TRUE(all.at(11).endsWith(u"12ms, Current 19ms"_s)) << all.at(11).toStdString();
  EXPECT_TRUE(all.at(12).endsWith(u"60fps, Highest 75fps"_s)) << all.at(12).toStdString();
  EXPECT_TRUE(all.at(16).endsWith(u"\uFF1A12.34ms"_s));
  EXPECT_TRUE(all.at(17).endsWith(u"\uFF1A5.00ms"_s));
  EXPECT_TRUE(all.at(18).endsWith(u"\uFF1ADXGI"_s));
  EXPECT_TRUE(all.at(21).endsWith(u"\uFF1A1920 X 1080"_s));
  EXPECT_TRUE(all.at(22).endsWith(u"\uFF1A1280 X 720"_s));
  EXPECT_TRUE(all.at(24).endsWith(u" 12%\uFF0CPeer 37%"_s)) << all.at(24).toStdString();
}

TEST_F(RdDiagnosisDataTest, LinesThatDoNotApplyAreLeftOut) {
  struct Row {
    const char* what;
    std::function<void(RDDiagnosisData&)> change;
    int count;
  };
  const QList<Row> rows{
      {"android: no resolutions", [](RDDiagnosisData& d) { d.remotePlatform = u"android"_s; }, 24},
      {"no screen and no window", [](RDDiagnosisData& d) { d.remoteResolution = d.windowResolution = u"null X null"_s; }, 24},
      {"a macOS host: no timings", [](RDDiagnosisData& d) { d.remoteSystemType = SystemType::macos; }, 24},
      {"the first record: no timings", [](RDDiagnosisData& d) { d.encodeAvgDelay = d.decodeAvgDelay = std::nullopt; }, 24},
      {"no capture scheme", [](RDDiagnosisData& d) { d.captureSchemeName.clear(); }, 25},
  };
  for (const Row& row : rows) {
    RDDiagnosisData d = windowsRecord();
    row.change(d);
    EXPECT_EQ(lines(d.toCopyText(u"a"_s)).size(), row.count) << row.what;
  }
  // The first record of a session: nothing fails, missing values are empty.
  EXPECT_EQ(lines(RDDiagnosisData().toCopyText(QString())).size(), 23);
}

TEST_F(RdDiagnosisDataTest, TheCurrentDelayIsAtLeastTheTimingsRoundedUpPlusOne) {
  RDDiagnosisData d = windowsRecord();
  struct Row {
    int latency;
    std::optional<QString> encode;
    std::optional<QString> decode;
    int current;
  };
  for (const Row& row : {Row{10, u"12.34"_s, u"5.00"_s, 19}, Row{30, u"12.34"_s, u"5.00"_s, 30},
                         Row{0, std::nullopt, std::nullopt, 1}, Row{4, u"x"_s, u"2.00"_s, 4}, Row{0, u"3.00"_s, u"1.00"_s, 5}}) {
    d.realtimeNetworkLatency = row.latency;
    d.encodeAvgDelay = row.encode;
    d.decodeAvgDelay = row.decode;
    EXPECT_EQ(d.currentDelay(), row.current) << row.latency;
  }
}

TEST_F(RdDiagnosisDataTest, NameTablesAndTheirFallbacks) {
  EXPECT_EQ(RDDiagnosisData::getCodecName(4), u"SADDC"_s);
  EXPECT_EQ(RDDiagnosisData::getCodecName(3), u"AVC"_s);
  EXPECT_EQ(RDDiagnosisData::getCodecName(7), QString());
  EXPECT_EQ(RDDiagnosisData::getCodecName(-1), QString());
  EXPECT_EQ(RDDiagnosisData::getCodecLibName(0), QString());
  EXPECT_EQ(RDDiagnosisData::getCodecLibName(7), u"Hardware-Nvidia"_s);
  EXPECT_EQ(RDDiagnosisData::getCodecLibName(15), u"Hardware-D11VA"_s);
  EXPECT_EQ(RDDiagnosisData::getCodecLibName(16), u"Software"_s);
  EXPECT_EQ(RDDiagnosisData::getCodecLibName(400), u"Software"_s);
  EXPECT_EQ(RDDiagnosisData::getCaptureSchemeName(4), u"DWM"_s);
  EXPECT_EQ(RDDiagnosisData::getCaptureSchemeName(14), u"CGDisplay"_s);
  EXPECT_EQ(RDDiagnosisData::getCaptureSchemeName(20), u"FB"_s);
  EXPECT_EQ(RDDiagnosisData::getCaptureSchemeName(21), QString());
  EXPECT_EQ(RDDiagnosisData::getCaptureSchemeName(99), QString());
}

TEST_F(RdDiagnosisDataTest, ANewRecordKeepsThePlatformAddressAndKindItWasNotGiven) {
  RDDiagnosisData previous;
  previous.remotePlatform = u"macos"_s;
  previous.remoteIp = u"10.1.1.1"_s;
  previous.remoteSystemType = SystemType::macos;
  previous.bandwidthList = {5};
  RDDiagnosisData next;
  next.bandwidthList = {6, 5};
  const RDDiagnosisData kept = previous.copyWith(next, std::nullopt, std::nullopt, std::nullopt);
  EXPECT_EQ(kept.remotePlatform, u"macos"_s);
  EXPECT_EQ(kept.remoteIp, u"10.1.1.1"_s);
  EXPECT_EQ(kept.remoteSystemType, SystemType::macos);
  EXPECT_EQ(kept.bandwidthList, (QList<int>{6, 5}));
  const RDDiagnosisData given = previous.copyWith(next, u""_s, u"10.2.2.2"_s, SystemType::kvm);
  EXPECT_EQ(given.remotePlatform, QString());
  EXPECT_EQ(given.remoteIp, u"10.2.2.2"_s);
  EXPECT_EQ(given.remoteSystemType, SystemType::kvm);
}

}  // namespace
