#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include "fastcode_record.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString record(const QByteArray& json) { return QString::fromLatin1(json.toBase64()); }

class FastcodeRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    FastcodeRecord::setSources(
        [this](const QString& key, const QString& section) {
          reads << section + u"/"_s + key;
          return stored.value(key);
        },
        [](const QString& text) -> QString { return u"clear:"_s + text; });
  }
  void TearDown() override {
    FastcodeRecord::setSources({}, {});
    VnLogger::setImpl(nullptr);
  }
  QHash<QString, QString> stored;
  QStringList reads;
  vn::test::RecordingLogger log;
};

}  // namespace

TEST_F(FastcodeRecordTest, GivesTheCodeSavedForTheAccountOnly) {
  stored.insert(u"111"_s, record(R"({"bUsePwd":true,"sAccount":"alice","sVerifyCode":"enc"})"));
  stored.insert(u"222"_s, record(R"({"bUsePwd":true,"sAccount":"bob","sVerifyCode":"enc"})"));
  stored.insert(u"333"_s, record(R"({"bUsePwd":true,"sAccount":"bob","sVerifyCode":"enc",
                                     "extend":{"alice":{"bUsePwd":false,"sVerifyCode":"mine"}}})"));
  stored.insert(u"444"_s, record(R"({"bUsePwd":false,"sAccount":"alice","sVerifyCode":"enc"})"));
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"111"_s), u"clear:enc"_s);
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"222"_s), QString());
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"333"_s), u"clear:mine"_s);
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"444"_s), QString());
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"555"_s), QString());
  EXPECT_EQ(reads.first(), u"fastcode_info_record/111"_s);
}

TEST_F(FastcodeRecordTest, UnreadableRecordsGiveNothingWithALogLine) {
  stored.insert(u"1"_s, u"%%% not base64"_s);
  stored.insert(u"2"_s, record("not json"));
  stored.insert(u"3"_s, record("[1,2]"));
  for (const QString& code : {u"1"_s, u"2"_s, u"3"_s}) {
    EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, code), QString());
  }
  EXPECT_EQ(log.matching(u"[fastcode_history_record] [_getFastcodeInfoRecord] fastcode: "_s).size(), 2);

  FastcodeRecord::setSources([](const QString&, const QString&) -> QString { throw std::runtime_error("down"); },
                             [](const QString& text) { return text; });
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"9"_s), QString());
  EXPECT_TRUE(log.contains(u"[fastcode_history_record] [_getRecordData] section: fastcode_info_record, name: 9, err: "_s));

  FastcodeRecord::setSources(
      [](const QString&, const QString&) {
        return record(R"({"bUsePwd":true,"sAccount":"alice","sVerifyCode":"enc"})");
      },
      [](const QString&) -> QString { throw std::runtime_error("no core"); });
  EXPECT_EQ(FastcodeRecord::getVerifyCode(u"alice"_s, u"7"_s), QString());
  EXPECT_TRUE(log.contains(u"[fastcode_history_record] [getVerifyCode] account: al***ce, fastcode: 7, err: "_s));
}
