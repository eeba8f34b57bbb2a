#include <QtCore/QCryptographicHash>

#include "account_service_http_test.h"
#include "await_task.h"
#include "check_verify_code_mgr.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPath = u"/fastcodes/hit-weak-code"_s;

class CheckVerifyCodeMgrTest : public AccountServiceHttpTest {
 protected:
  static bool check(const QString& code) {
    return vn::test::awaitTask(CheckVerifyCodeMgr::share().checkVerifyCode(code));
  }
};

TEST_F(CheckVerifyCodeMgrTest, SendsOnlyTheSaltedHashOfTheCode) {
  const QString salt = vn::platform::installSetting(u"weak_code"_s, u"salt"_s);
  ASSERT_EQ(salt.size(), 4);
  const QString expected = QString::fromLatin1(
      QCryptographicHash::hash((salt + u"135790"_s + salt).toUtf8(), QCryptographicHash::Md5).toHex());
  EXPECT_FALSE(check(u"135790"_s));
  const QList<QJsonObject> calls = callsTo(kPath);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(bodyOf(calls[0]), (QJsonObject{{u"code_hash"_s, expected}}));
  EXPECT_FALSE(calls[0].value(u"body"_s).toString().contains(u"135790"_s));

  EXPECT_EQ(CheckVerifyCodeMgr::codeHash(u"135790"_s), expected);
  EXPECT_NE(CheckVerifyCodeMgr::codeHash(u"AbC"_s), CheckVerifyCodeMgr::codeHash(u"abc"_s));
}

TEST_F(CheckVerifyCodeMgrTest, TheStandInsWeakListIsFoundByItsHash) {
  EXPECT_TRUE(check(u"123456"_s));
  EXPECT_TRUE(check(u"AbC"_s));
  EXPECT_FALSE(check(u"abc"_s));
}

TEST_F(CheckVerifyCodeMgrTest, AnswersDecideWeakAndFailuresCountAsWeak) {
  struct Row {
    const char* name;
    int status;
    QJsonValue body;
    bool weak;
  };
  const QList<Row> rows{
      {"empty object", 200, QJsonObject{}, false},
      {"empty hash", 200, QJsonObject{{u"code_hash"_s, u""_s}}, false},
      {"null hash", 200, QJsonObject{{u"code_hash"_s, QJsonValue::Null}}, false},
      {"found", 200, QJsonObject{{u"code_hash"_s, u"x"_s}}, true},
      {"another 2xx", 201, QJsonObject{{u"code_hash"_s, u"x"_s}}, true},
      {"empty body", 200, u""_s, true},
      {"not an object", 200, QJsonArray{1}, true},
      {"hash not a text", 200, QJsonObject{{u"code_hash"_s, 5}}, true},
      {"server error", 500, QJsonObject{}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    standin().reset();
    log.clear();
    answer(kPath, row.status, row.body);
    EXPECT_EQ(check(u"246810"_s), row.weak);
  }
  EXPECT_TRUE(log.contains(u"error:[CheckVerifyCodeRequest] [checkVerifyCode] request failed with status: 500"_s));
}

TEST_F(CheckVerifyCodeMgrTest, AnUnreachableBackEndCountsAsWeak) {
  pointStdApiNowhere();
  EXPECT_TRUE(check(u"246810"_s));
  EXPECT_FALSE(log.contains(u"request failed with status"_s)) << log.lines().join(u'\n').toStdString();
}

}  // namespace
