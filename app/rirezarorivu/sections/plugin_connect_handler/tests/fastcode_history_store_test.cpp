#include <QtCore/QCborArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "await_task.h"
#include "fastcode_record.h"
#include "manual_time_source.h"
#include "ordered_json.h"
#include "recording_logger.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

QString b64(const QByteArray& json) { return QString::fromLatin1(json.toBase64()); }
QByteArray unb64(const QString& value) { return QByteArray::fromBase64(value.toLatin1()); }

// The service's configuration as a map, the core's cipher as a visible wrapper.
class FastcodeHistoryStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    FastcodeRecord::setSources([this](const QString& key, const QString& section) { return config.value(section + u'/' + key); },
                               [](const QString& text) -> QString { return text.mid(4, text.size() - 5); });
    FastcodeRecord::setWriteSources(
        [this](const QString& key, const QString& section, const QString& value) {
          if (!writable) return false;
          config.insert(section + u'/' + key, value);
          writes << section + u'/' + key;
          return true;
        },
        [](const QString& clear) -> QString { return u"enc("_s + clear + u")"_s; }, [this] { return account; });
  }
  void TearDown() override {
    FastcodeRecord::setSources({}, {});
    FastcodeRecord::setWriteSources({}, {}, {});
    VnLogger::setImpl(nullptr);
  }

  HistoryRecordInfo control(const QString& fastcode, const QString& code = {}) {
    HistoryRecordInfo record;
    record.sFastCode = fastcode;
    record.bShow = true;
    record.nControlCount = 1;
    record.visitCode = code;
    return record;
  }
  QByteArray historyJson() const { return unb64(config.value(u"history_record_info/"_s + account)); }
  QJsonDocument codeJson(const QString& fastcode) const {
    return QJsonDocument::fromJson(unb64(config.value(u"fastcode_info_record/"_s + fastcode)));
  }
  QList<HistoryRecordInfo> readList(bool shown = false, bool codes = false) {
    return awaitTask(FastcodeRecord::getHistoryRecordList(shown, codes));
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>(5'000);
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  QHash<QString, QString> config;
  QStringList writes;
  QString account = u"alice"_s;
  bool writable = true;
  vn::test::RecordingLogger log;
};

}  // namespace

TEST_F(FastcodeHistoryStoreTest, ARemoteControlWritesTheEntryInKeyOrderAndTheCodeRecord) {
  ASSERT_TRUE(awaitTask(FastcodeRecord::setHistoryRecord(control(u"123456789"_s, u"ab12"_s), HistoryRecordType::remoteControl)));
  const QByteArray json = historyJson();
  const auto parsed = vn::tool::parseOrderedJson(json);
  ASSERT_TRUE(parsed && parsed->isArray());
  EXPECT_EQ(vn::tool::orderedJsonObjectKeys(vn::tool::orderedJson(parsed->toArray().at(0))),
            (QStringList{u"nPluginType"_s, u"sFastCode"_s, u"sRemark"_s, u"bShow"_s, u"nControlCount"_s,
                         u"uInsertTimestamp"_s, u"isStarred"_s, u"sortTimestamp"_s}));
  EXPECT_EQ(json, R"([{"nPluginType":0,"sFastCode":"123456789","sRemark":"","bShow":true,"nControlCount":1,)"
                  R"("uInsertTimestamp":0,"isStarred":false,"sortTimestamp":5000}])");
  EXPECT_EQ(unb64(config.value(u"fastcode_info_record/123456789"_s)),
            R"j({"bUsePwd":true,"sAccount":"alice","sVerifyCode":"enc(ab12)","extend":{"alice":)j"
            R"j({"bUsePwd":true,"sAccount":"alice","sVerifyCode":"enc(ab12)"}}})j");
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"123456789"_s), u"ab12"_s);

  clock->advance(10);
  ASSERT_TRUE(awaitTask(FastcodeRecord::setHistoryRecord(control(u"222222222"_s), HistoryRecordType::remoteControl)));
  clock->advance(10);
  ASSERT_TRUE(awaitTask(FastcodeRecord::setHistoryRecord(control(u"123456789"_s, u"ab12"_s), HistoryRecordType::remoteControl)));
  const QList<HistoryRecordInfo> list = readList();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].sFastCode, u"123456789"_s);
  EXPECT_EQ(list[0].nControlCount, 2);
  EXPECT_EQ(list[0].sortTimestamp, 5020);
  // No code: the code record of the second partner was never made.
  EXPECT_FALSE(config.contains(u"fastcode_info_record/222222222"_s));
  EXPECT_FALSE(historyJson().contains("sVerifyCode"));
}

TEST_F(FastcodeHistoryStoreTest, ReadingIsTolerantAndBadValuesGiveAnEmptyList) {
  struct Case {
    const char* name;
    QString stored;
    int entries;
    int decodeLines;
  };
  const QList<Case> cases{
      {"not base64", u"%%%"_s, 0, 1},
      {"not json", b64("[{"), 0, 1},
      {"an object", b64(R"({"sFastCode":"1"})"), 0, 0},
      {"non-objects skipped", b64(R"([7, {"sFastCode":"1"}, "x", null])"), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    config.insert(u"history_record_info/alice"_s, c.stored);
    EXPECT_EQ(readList().size(), c.entries);
    EXPECT_EQ(log.matching(u"[fastcode_history_record] [getHistoryRecordList] decode error: "_s).size(), c.decodeLines);
  }
  EXPECT_TRUE(writes.isEmpty());

  config.insert(u"history_record_info/alice"_s,
                b64(R"([{"sFastCode":"1","bShow":"1","nControlCount":"3","sRemark":5,"sortTimestamp":10},)"
                    R"({"sFastCode":"2","bShow":1,"nControlCount":2.7},)"
                    R"({"sFastCode":"3","bShow":"yes","sortTimestamp":10,"sVerifyCode":"old"}])"));
  const QList<HistoryRecordInfo> list = readList();
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].sFastCode, u"1"_s);  // equal times keep the stored order
  EXPECT_TRUE(list[0].bShow);
  EXPECT_EQ(list[0].nControlCount, 3);
  EXPECT_EQ(list[0].sRemark, u"5"_s);
  EXPECT_EQ(list[1].sFastCode, u"3"_s);
  EXPECT_FALSE(list[1].bShow);
  EXPECT_EQ(list[1].visitCode, u"old"_s);
  EXPECT_EQ(list[2].sFastCode, u"2"_s);  // no time stamp: -1, after the timed ones
  EXPECT_EQ(list[2].sortTimestamp, -1);
  EXPECT_EQ(list[2].nControlCount, 2);
  EXPECT_TRUE(list[2].bShow);
  EXPECT_EQ(readList(true).size(), 2);
  // Asked for codes, the code store overwrites a code kept in the history object.
  EXPECT_EQ(readList(false, true)[1].visitCode, QString());

  account.clear();
  EXPECT_TRUE(readList().isEmpty());
  EXPECT_FALSE(awaitTask(FastcodeRecord::setHistoryRecord(control(u"9"_s), HistoryRecordType::remoteControl)));
  awaitTask(FastcodeRecord::setHistoryList({control(u"9"_s)}));
  awaitTask(FastcodeRecord::setVerifyCode(QString(), u"9"_s, u"c"_s));
  EXPECT_TRUE(writes.isEmpty());
}

TEST_F(FastcodeHistoryStoreTest, OtherWritesOfAnAbsentPartnerWriteNothing) {
  ASSERT_TRUE(awaitTask(FastcodeRecord::setHistoryRecord(control(u"1"_s), HistoryRecordType::remoteControl)));
  writes.clear();
  for (HistoryRecordType type : {HistoryRecordType::listSet, HistoryRecordType::recordSet, HistoryRecordType::sortSet}) {
    EXPECT_FALSE(awaitTask(FastcodeRecord::setHistoryRecord(control(u"2"_s), type)));
  }
  EXPECT_FALSE(awaitTask(FastcodeRecord::setHistoryRecord(control(QString()), HistoryRecordType::remoteControl)));
  awaitTask(FastcodeRecord::setHistoryList({}));
  EXPECT_TRUE(writes.isEmpty());
}

TEST_F(FastcodeHistoryStoreTest, DeletingHidesTheEntryForgetsTheCodeAndALaterControlShowsItAgain) {
  ASSERT_TRUE(awaitTask(FastcodeRecord::setHistoryRecord(control(u"123456789"_s, u"ab12"_s), HistoryRecordType::remoteControl)));
  HistoryRecordInfo hidden = control(u"123456789"_s);
  hidden.bShow = false;
  ASSERT_TRUE(awaitTask(FastcodeRecord::setHistoryRecord(hidden, HistoryRecordType::recordSet)));
  EXPECT_EQ(readList().size(), 1);
  EXPECT_TRUE(readList(true).isEmpty());
  EXPECT_EQ(codeJson(u"123456789"_s).toJson(QJsonDocument::Compact), R"({"bUsePwd":true,"sAccount":"","sVerifyCode":""})");
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"123456789"_s), QString());

  ASSERT_TRUE(awaitTask(FastcodeRecord::setHistoryRecord(control(u"123456789"_s), HistoryRecordType::remoteControl)));
  const QList<HistoryRecordInfo> shown = readList(true);
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].nControlCount, 2);
}

TEST_F(FastcodeHistoryStoreTest, CodesOfSeveralAccounts) {
  // bob holds the top-level code; alice's code without force goes under "extend".
  awaitTask(FastcodeRecord::setVerifyCode(u"bob"_s, u"5"_s, u"b1"_s, true));
  awaitTask(FastcodeRecord::setVerifyCode(u"alice"_s, u"5"_s, u"a1"_s, false));
  QJsonObject record = codeJson(u"5"_s).object();
  EXPECT_EQ(record.value(u"sAccount"_s).toString(), u"bob"_s);
  EXPECT_EQ(record.value(u"sVerifyCode"_s).toString(), u"enc(b1)"_s);
  EXPECT_EQ(record.value(u"extend"_s).toObject().keys(), (QStringList{u"alice"_s, u"bob"_s}));
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"5"_s), u"a1"_s);
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"bob"_s, u"5"_s), u"b1"_s);

  // Kept as stored: once bob forgets his code, the top-level code is empty and nobody's reads.
  awaitTask(FastcodeRecord::removeVerifyCode(u"bob"_s, u"5"_s));
  record = codeJson(u"5"_s).object();
  EXPECT_EQ(record.value(u"extend"_s).toObject().keys(), (QStringList{u"alice"_s}));
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"5"_s), QString());

  awaitTask(FastcodeRecord::removeVerifyCode(u"alice"_s, u"5"_s));
  EXPECT_FALSE(codeJson(u"5"_s).object().contains(u"extend"_s));

  writes.clear();
  awaitTask(FastcodeRecord::removeVerifyCode(u"alice"_s, u"6"_s));
  EXPECT_TRUE(writes.isEmpty());
}

TEST_F(FastcodeHistoryStoreTest, RemarksChangeOnlyTheNamedEntriesAndKeepHiddenOnes) {
  ASSERT_TRUE(awaitTask(FastcodeRecord::setHistoryRecord(control(u"1"_s), HistoryRecordType::remoteControl)));
  ASSERT_TRUE(awaitTask(FastcodeRecord::setHistoryRecord(control(u"2"_s), HistoryRecordType::remoteControl)));
  HistoryRecordInfo hidden = control(u"2"_s);
  hidden.bShow = false;
  ASSERT_TRUE(awaitTask(FastcodeRecord::setHistoryRecord(hidden, HistoryRecordType::recordSet)));
  writes.clear();
  EXPECT_TRUE(awaitTask(FastcodeRecord::setHistoryRemarks({{u"1"_s, u"office"_s}})));
  const QList<HistoryRecordInfo> list = readList();
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[1].sRemark, u"office"_s);
  EXPECT_FALSE(list[0].bShow);
  EXPECT_EQ(writes.size(), 1);
  EXPECT_FALSE(awaitTask(FastcodeRecord::setHistoryRemarks({{u"1"_s, u"office"_s}, {u"7"_s, u"x"_s}})));
  EXPECT_EQ(writes.size(), 1);
}

TEST_F(FastcodeHistoryStoreTest, AFailedWriteAnswersFalseWithItsLogLines) {
  writable = false;
  EXPECT_FALSE(awaitTask(FastcodeRecord::setHistoryRecord(control(u"1"_s), HistoryRecordType::remoteControl)));
  EXPECT_TRUE(log.contains(u"[fastcode_history_record] [_setRecordData] section: history_record_info, name: al***ce, err: "_s));
  EXPECT_TRUE(log.contains(u"[fastcode_history_record] [setHistoryRecord] account: al***ce, err: "_s));
}

TEST(FastcodeHistoryCoding, RemarksWithQuotesControlsAndNonAsciiTextRoundTrip) {
  HistoryRecordInfo record;
  record.sFastCode = u"123456789"_s;
  record.sRemark = u"he said \"hi\"\\ \n\t\x01 Büro 办公室 😀"_s;
  record.sortTimestamp = 1'700'000'000'123;
  const QString encoded = FastcodeRecord::encodeHistory({record});
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromBase64(encoded.toLatin1()));
  ASSERT_TRUE(document.isArray());
  EXPECT_EQ(document.array().at(0).toObject().value(u"sRemark"_s).toString(), record.sRemark);
  const QList<HistoryRecordInfo> decoded = FastcodeRecord::decodeHistory(encoded);
  ASSERT_EQ(decoded.size(), 1);
  EXPECT_EQ(decoded.first(), record);
  EXPECT_EQ(HistoryRecordInfo::fromJson(record.toJson()), record);
}
