#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QUrlQuery>

#include "account_service_http_test.h"
#include "await_task.h"
#include "credit_api_error_util.h"
#include "credit_auth_action_api.h"
#include "credit_get_app_api.h"
#include "credit_qr_api.h"
#include "credit_send_apply_api.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CreditApiTest : public AccountServiceHttpTest {
 protected:
  // Rebuilds the form in which the call log keeps hidden values, "sha256:" and the lower-case hex
  // of the UTF-8 text, so that a test can compare them without the clear value being logged.
  static QString digest(const QString& text) {
    return u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
  }
  static QList<std::pair<QString, QString>> formOf(const QJsonObject& call) {
    // Splits a form body into name and value pairs in the order sent, with percent escapes
    // decoded; the tests rely on that order when they index into the result.
    return QUrlQuery(call.value(u"body"_s).toString()).queryItems(QUrl::FullyDecoded);
  }
  static QStringList namesOf(const QList<std::pair<QString, QString>>& form) {
    QStringList names;
    for (const auto& item : form) names << item.first;
    return names;
  }
};

TEST_F(CreditApiTest, AuthActionSendsTheKeysInMapOrderAndReadsTheAnswer) {
  // The keys are passed with 456 first, yet the request must list 123 first: they go out sorted by
  // their text, not in the order given.
  const CreditAuthActionApiInfo info = vn::test::awaitTask(CreditAuthActionApi{}.creditAuthAction(
      u"client-1"_s, 2, u"auth-7"_s, {{u"456"_s, u"k2"_s}, {u"123"_s, u"k1"_s}}, 123));
  EXPECT_EQ(info.code, 0);
  // The "?" makes a missing name fail the comparison instead of reading an empty optional.
  EXPECT_EQ(info.remoteName.value_or(u"?"_s), u"standin-host"_s);
  EXPECT_EQ(info.workStatus, CreditStatus::agree);
  const QList<QJsonObject> calls = callsTo(u"/app-credit/set-credit"_s);
  ASSERT_EQ(calls.size(), 1);
  const QJsonObject body = bodyOf(calls[0]);
  EXPECT_EQ(body.value(u"client_id"_s).toString(), u"client-1"_s);
  EXPECT_EQ(body.value(u"credit_type"_s).toInt(), 2);
  // Read as a 64-bit integer, since remote ids may exceed the range of toInt.
  EXPECT_EQ(body.value(u"remote_id"_s).toInteger(), 123);
  // The call log keeps only digests inside the key list.
  const QJsonArray keys = body.value(u"remote_keys"_s).toArray();
  ASSERT_EQ(keys.size(), 2);
  EXPECT_EQ(keys[0].toObject().value(u"remote_id"_s).toString(), digest(u"123"_s));
  EXPECT_EQ(keys[0].toObject().value(u"credit_key"_s).toString(), digest(u"k1"_s));
  EXPECT_EQ(keys[1].toObject().value(u"remote_id"_s).toString(), digest(u"456"_s));
  EXPECT_EQ(keys[1].toObject().value(u"credit_key"_s).toString(), digest(u"k2"_s));
  // The letter k is not a hex digit, so a digest can't contain "k1" by chance and a match would
  // mean the clear key was logged.
  EXPECT_FALSE(calls[0].value(u"body"_s).toString().contains(u"k1"_s));
  EXPECT_TRUE(log.contains(u"info:[credit_auth_action_api] [creditAuthAction] success"_s));
}

TEST_F(CreditApiTest, AuthActionFailuresGiveTheirCodes) {
  struct Row {
    const char* name;
    int status;
    QJsonValue body;
    int code;
    // Only a part of the expected log line is needed, as it is searched for with contains.
    QString line;
  };
  // Without a code in the body a failure gives -1, though the log says errorCode 0; a code in the
  // body is passed on as it is. An unknown work status such as 7 is no failure: the code stays 0
  // and only the status is left empty.
  const QList<Row> rows{
      {"500 without a body", 500, u""_s, -1,
       u"[credit_auth_action_api] [creditAuthAction] failed - statusCode: 500, errorCode: 0, msg: "_s},
      {"400 with a code", 400, QJsonObject{{u"code"_s, 134340642}, {u"error"_s, u"x"_s}}, 134340642,
       u"failed - statusCode: 400, errorCode: 134340642"_s},
      {"work status out of range", 200, QJsonObject{{u"work_status"_s, 7}}, 0, u"success"_s},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    standin().reset();
    // Emptied for each row, so that a line logged by an earlier row can't satisfy this row's
    // check.
    log.clear();
    answer(u"/app-credit/set-credit"_s, row.status, row.body);
    const CreditAuthActionApiInfo info =
        vn::test::awaitTask(CreditAuthActionApi{}.creditAuthAction(u"c"_s, 1, u"a"_s, {}, 1));
    EXPECT_EQ(info.code, row.code);
    // Holds for all three rows, the successful one included, because 7 maps to no status.
    EXPECT_FALSE(info.workStatus.has_value());
    EXPECT_TRUE(log.contains(row.line)) << log.lines().join(u'\n').toStdString();
  }
}

TEST_F(CreditApiTest, AnUnreachableBackEndLogsStatusZero) {
  // With no server to answer there is no HTTP status, which the log shows as 0. The deletion then
  // reports false and the auth action reports -1.
  pointStdApiNowhere();
  EXPECT_FALSE(vn::test::awaitTask(CreditAuthActionApi{}.deleteCurrentDevice(u"c-9"_s, false)));
  EXPECT_TRUE(log.contains(u"[credit_auth_action_api] [deleteCurrentDevice] failed - statusCode: 0, errorCode: 0"_s))
      << log.lines().join(u'\n').toStdString();
  const CreditAuthActionApiInfo info =
      vn::test::awaitTask(CreditAuthActionApi{}.creditAuthAction(u"c"_s, 1, u"a"_s, {}, 1));
  EXPECT_EQ(info.code, -1);
}

TEST_F(CreditApiTest, DeviceDeletionAndWithdrawalReachTheirPaths) {
  // The host family answers these for a signed-in account only.
  answer(u"/app-credit/credit-client/c-9"_s, 204, u""_s);
  answer(u"/app-credit/credit-clients"_s, 204, u""_s);
  // The last argument picks the path: false deletes one client named in the path, true calls the
  // collection path and names the client in the body.
  EXPECT_TRUE(vn::test::awaitTask(CreditAuthActionApi{}.deleteCurrentDevice(u"c-9"_s, false)));
  EXPECT_TRUE(vn::test::awaitTask(CreditAuthActionApi{}.deleteCurrentDevice(u"c-9"_s, true)));
  EXPECT_TRUE(vn::test::awaitTask(CreditAuthActionApi{}.deleteCreditApplying(u"c-9"_s, 42, u"sid-1"_s)));
  const QList<QJsonObject> one = callsTo(u"/app-credit/credit-client/c-9"_s);
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0].value(u"method"_s).toString(), u"DELETE"_s);
  const QList<QJsonObject> all = callsTo(u"/app-credit/credit-clients"_s);
  ASSERT_EQ(all.size(), 1);
  EXPECT_EQ(bodyOf(all[0]).value(u"client_id"_s).toString(), u"c-9"_s);
  const QList<QJsonObject> cancel = callsTo(u"/app-credit/cancel-credit-auth"_s);
  ASSERT_EQ(cancel.size(), 1);
  // The whole body is compared, so a field added to the request fails here too; the remote id has
  // to be a number, not text.
  EXPECT_EQ(bodyOf(cancel[0]),
            (QJsonObject{{u"client_id"_s, u"c-9"_s}, {u"remote_id"_s, 42}, {u"sid"_s, u"sid-1"_s}}));
}

TEST_F(CreditApiTest, AppDevicesFollowTheAccountsCredits) {
  EXPECT_FALSE(vn::test::awaitTask(CreditGetAppApi{}.getCreditAppDevice()));
  EXPECT_EQ(vn::test::awaitTask(CreditSendApplyApi{}.sendCreditApply(u"p"_s)), 150724622);
  standin().command(QJsonObject{{u"cmd"_s, u"credit.setCredits"_s},
                                {u"credits"_s, QJsonArray{QJsonObject{{u"name"_s, u"phone"_s}}}}});
  EXPECT_TRUE(vn::test::awaitTask(CreditGetAppApi{}.getCreditAppDevice()));
  EXPECT_EQ(vn::test::awaitTask(CreditSendApplyApi{}.sendCreditApply(u"p"_s)), 0);
  const QList<QJsonObject> sent = callsTo(u"/app-credit/apply-open-notify"_s);
  // The refused apply was sent as well, so the accepted one is the second entry.
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(bodyOf(sent[1]), (QJsonObject{{u"action"_s, u"credit"_s}, {u"params"_s, u"p"_s}}));

  // An empty object carries no code, so the failed status is reported as -1.
  answer(u"/app-credit/apply-open-notify"_s, 502, QJsonObject{});
  EXPECT_EQ(vn::test::awaitTask(CreditSendApplyApi{}.sendCreditApply(u"p"_s)), -1);
  // Here credits is an object where an array is expected; this counts as no device and is logged,
  // unlike an empty array.
  answer(u"/app-credit/credit-app"_s, 200, QJsonObject{{u"credits"_s, QJsonObject{}}});
  EXPECT_FALSE(vn::test::awaitTask(CreditGetAppApi{}.getCreditAppDevice()));
  EXPECT_TRUE(log.contains(u"[credit_get_app_api] [parseCreditAppDevice] credits is not array"_s));
}

TEST_F(CreditApiTest, ParsingAppDevices) {
  // An empty array is a valid answer meaning no device, so it gives false without a log line. Only
  // a wrong shape is logged.
  EXPECT_FALSE(CreditGetAppApi::parseCreditAppDevice(QCborMap{{u"credits"_s, QCborArray{}}}));
  EXPECT_FALSE(log.contains(u"parseCreditAppDevice"_s));
  // What the entry holds is not looked at: a bare 1 counts as a device.
  EXPECT_TRUE(CreditGetAppApi::parseCreditAppDevice(QCborMap{{u"credits"_s, QCborArray{1}}}));
  EXPECT_FALSE(CreditGetAppApi::parseCreditAppDevice(QCborArray{}));
  EXPECT_TRUE(log.contains(u"[credit_get_app_api] [parseCreditAppDevice] json is not map"_s));
}

TEST_F(CreditApiTest, CheckAndBindFormsTheBodyAndBindsWithTheCheckedKey) {
  // Two cases are packed into these parameters. The caller's action "open" has to give way to
  // "check" and "bind", and the entry with an invalid QVariant has to be left out of the form.
  const QVariantMap params{{u"action"_s, u"open"_s}, {u"user_id"_s, 77}, {u"skip"_s, QVariant()}};
  const CreditQrCheckResult result =
      vn::test::awaitTask(CreditQrApi{}.performCheckAndBind(u"cl-1"_s, u"tok"_s, params));
  EXPECT_TRUE(result.success);
  EXPECT_TRUE(result.creditKey.startsWith(u"standin-key-"_s)) << result.creditKey.toStdString();
  EXPECT_FALSE(result.creditAuthId.isEmpty());
  const QList<QJsonObject> calls = callsTo(u"/cgi-bin/credit"_s);
  // One call checks and the next binds, both on the same path; only the action field and the two
  // added fields tell them apart.
  ASSERT_EQ(calls.size(), 2);
  const auto check = formOf(calls[0]);
  EXPECT_EQ(namesOf(check), (QStringList{u"action"_s, u"user_id"_s, u"clientid"_s, u"device_token"_s}));
  EXPECT_EQ(check[0].second, u"check"_s);
  const auto bind = formOf(calls[1]);
  EXPECT_EQ(namesOf(bind), (QStringList{u"action"_s, u"user_id"_s, u"clientid"_s, u"device_token"_s,
                                        u"credit_key"_s, u"credit_auth_id"_s}));
  EXPECT_EQ(bind[0].second, u"bind"_s);
  // Index 4 is credit_key, by the name list above; it is the value the check returned, so it must
  // not be empty.
  EXPECT_NE(bind[4].second, u""_s);
}

TEST_F(CreditApiTest, CheckAnswersDecideTheResult) {
  struct Row {
    const char* name;
    int status;
    QJsonValue body;
    bool success;
    QString key;
    int code;
    // Requests expected on the path, the bind included: 1 means it stopped after the check, 2 that
    // the bind followed.
    int checks;
  };
  // Only the two listed business codes fail a check. Code 5 with a key still goes on to the bind
  // and reports code 0. An empty key is a success without a bind, so the caller gets success with
  // no key.
  const QList<Row> rows{
      {"business code other than the two", 200, QJsonObject{{u"code"_s, 5}, {u"credit_key"_s, u"k"_s}}, true, u"k"_s, 0, 2},
      {"first business error", 200, QJsonObject{{u"code"_s, 134340642}}, false, {}, 134340642, 1},
      {"second business error", 200, QJsonObject{{u"code"_s, 134340643}, {u"message"_s, u" m "_s}}, false, {}, 134340643, 1},
      {"empty key", 200, QJsonObject{{u"code"_s, 0}, {u"credit_key"_s, u""_s}}, true, {}, 0, 1},
      {"server error", 500, QJsonObject{{u"error"_s, u"e"_s}}, false, {}, -1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    standin().reset();
    log.clear();
    // Counting from here makes the check below independent of calls already in the log.
    const qsizetype before = callsTo(u"/cgi-bin/credit"_s).size();
    answer(u"/cgi-bin/credit"_s, row.status, row.body, 1);
    const CreditQrCheckResult result =
        vn::test::awaitTask(CreditQrApi{}.performCheckAndBind(u"cl-1"_s, u"tok"_s, {}));
    EXPECT_EQ(result.success, row.success);
    EXPECT_EQ(result.creditKey, row.key);
    EXPECT_EQ(result.code, row.code);
    EXPECT_EQ(callsTo(u"/cgi-bin/credit"_s).size() - before, row.checks);
    // Stopping after the check logs the same line whether the check failed or merely brought no
    // key.
    if (row.checks == 1) {
      EXPECT_TRUE(log.contains(u"[credit_qr_api] [performCheckAndBind] check failed or no credit_key"_s));
    }
  }
  // The log is cleared at the start of each row, so this sees only the last row's lines; the
  // server error row has to stay last.
  EXPECT_TRUE(log.contains(u"[credit_qr_api] [requestCredit] failed - statusCode: 500"_s));
}

TEST_F(CreditApiTest, AFailingBindReturnsTheBindsFailure) {
  standin().script(QJsonObject{{u"path"_s, u"/cgi-bin/credit"_s}, {u"field"_s, QJsonObject{{u"action"_s, u"bind"_s}}},
                               {u"status"_s, 200}, {u"body"_s, QJsonObject{{u"code"_s, 134340643}}}});
  const CreditQrCheckResult result = vn::test::awaitTask(CreditQrApi{}.performCheckAndBind(u"cl-1"_s, u"t"_s, {}));
  EXPECT_FALSE(result.success);
  // The key from the successful check is not handed out when the bind fails: the caller gets the
  // bind's result alone.
  EXPECT_TRUE(result.creditKey.isEmpty());
  EXPECT_EQ(result.code, 134340643);
}

TEST_F(CreditApiTest, ScriptedCheckCodeOfTheStandIn) {
  standin().command(QJsonObject{{u"cmd"_s, u"credit.checkCode"_s}, {u"code"_s, 134340642}});
  // Calls the single step directly, so no bind can follow and the code comes straight from the
  // check.
  const CreditQrCheckResult result = vn::test::awaitTask(CreditQrApi{}.requestCredit(u"check"_s, u"c"_s, u"t"_s, {}));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.code, 134340642);
  EXPECT_TRUE(log.contains(u"[credit_qr_api] [requestCredit] action=check biz error, code=134340642"_s));
}

TEST_F(CreditApiTest, QrStatusNoticeSendsOnlyWhatIsGiven) {
  EXPECT_TRUE(vn::test::awaitTask(
      CreditQrApi{}.notifyQrCodeStatus(u"c"_s, u"t"_s, std::nullopt, std::nullopt, std::nullopt)));
  EXPECT_TRUE(vn::test::awaitTask(CreditQrApi{}.notifyQrCodeStatus(u"c"_s, u"t"_s, u"f"_s, 9, u"p"_s)));
  const QList<QJsonObject> calls = callsTo(u"/app-credit/qrcode-status-notify"_s);
  ASSERT_EQ(calls.size(), 2);
  // Values not given are left out of the body altogether rather than sent as null. QJsonObject
  // lists its keys sorted, so this doesn't depend on the order of sending.
  EXPECT_EQ(bodyOf(calls[0]).keys(), (QStringList{u"client_id"_s, u"device_token"_s}));
  EXPECT_EQ(bodyOf(calls[1]).value(u"remote_id"_s).toInteger(), 9);
}

TEST(CreditApiErrorUtilTest, ServerMessagePrefersMessageOverError) {
  EXPECT_EQ(CreditApiErrorUtil::serverErrorMessage(std::nullopt), u""_s);
  // A message of blanks counts as missing, so the error text is used, and it comes back trimmed.
  EXPECT_EQ(CreditApiErrorUtil::serverErrorMessage(QCborMap{{u"message"_s, u"  "_s}, {u"error"_s, u" e "_s}}), u"e"_s);
  EXPECT_EQ(CreditApiErrorUtil::serverErrorMessage(QCborMap{{u"message"_s, u"m"_s}, {u"error"_s, u"e"_s}}), u"m"_s);
  // A null pointer gives no data rather than being read.
  EXPECT_FALSE(CreditApiErrorUtil::safeJsonData(nullptr).has_value());
}

}  // namespace
