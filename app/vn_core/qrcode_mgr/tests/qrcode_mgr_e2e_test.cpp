// The QR sign-in answers against the stand-in back end: the authorisation code goes to the token
// service named by the signed-in account's token, the web key to the user API, and only the
// statuses that mean success count.

#include <QtCore/QJsonDocument>

#include "account_mgr_fixture.h"
#include "await_task.h"
#include "vn_http_config.h"
#include "vn_qrcode_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using account_test::AccountMgrTest;

class QrcodeMgrTest : public AccountMgrTest {
 protected:
  void SetUp() override {
    AccountMgrTest::SetUp();
    // The web codes' sign-in service; the stand-in answers every host alike.
    VNHttpConfig::setBaseUrl(HostType::loginApi, standin().authority(u"user"_s));
    VNQrcodeSlidMgr::share().resetForTest();
    VNQrcodeWebMgr::share().resetForTest();
  }
  static QString base64(const QByteArray& json) { return QString::fromLatin1(json.toBase64()); }
  // The paths the stand-in was asked for, starting with `prefix`, as they arrived.
  static QStringList pathsFrom(const QString& prefix) {
    QStringList paths;
    for (const QJsonObject& call : requests()) {
      const QString path = call.value(u"path"_s).toString();
      if (path.startsWith(prefix)) paths << path;
    }
    return paths;
  }
};

QJsonObject bodyOf(const QJsonObject& call) {
  return QJsonDocument::fromJson(call.value(u"body"_s).toString().toUtf8()).object();
}

TEST_F(QrcodeMgrTest, AnAuthorisationCodeNeedsASignedInAccount) {
  EXPECT_THROW(vn::test::awaitTask(VNQrcodeSlidMgr::share().postAuthCodeVerify(u"grant"_s, u"c"_s)),
               VNQrcodeSlidMgr::NotSignedIn);
  EXPECT_TRUE(requestsTo(u"/authorize/code"_s).isEmpty());
}

TEST_F(QrcodeMgrTest, GrantAndDenyArePostedToTheTokenServiceAndOnly204Counts) {
  ASSERT_TRUE(signIn());
  standin().clearLog();
  EXPECT_TRUE(vn::test::awaitTask(VNQrcodeSlidMgr::share().postAuthCodeVerify(u"grant"_s, u"c"_s)));
  const QList<QJsonObject> calls = requestsTo(u"/authorize/code"_s);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(calls[0].value(u"host"_s).toString(), u"token"_s) << "the host the token's \"ser\" names";
  EXPECT_EQ(bodyOf(calls[0]), (QJsonObject{{u"action"_s, u"grant"_s}, {u"code"_s, u"c"_s}}));

  struct Case {
    int status;
    bool accepted;
  };
  for (const Case& row : {Case{200, false}, Case{401, false}, Case{500, false}, Case{204, true}}) {
    standin().reset();
    standin().script({{u"path"_s, u"/authorize/code"_s}, {u"status"_s, row.status}});
    EXPECT_EQ(vn::test::awaitTask(VNQrcodeSlidMgr::share().postAuthCodeVerify(u"deny"_s, u"c"_s)), row.accepted)
        << row.status;
  }
  standin().reset();
  standin().script({{u"path"_s, u"/authorize/code"_s}, {u"close"_s, true}});
  EXPECT_FALSE(vn::test::awaitTask(VNQrcodeSlidMgr::share().postAuthCodeVerify(u"received"_s, u"c"_s)));
}

TEST_F(QrcodeMgrTest, TheWebKeyIsVerifiedOnTheUserApiAndOnly200Counts) {
  EXPECT_TRUE(vn::test::awaitTask(VNQrcodeWebMgr::share().postQrcodeVerify(u"k-1"_s)));
  const QList<QJsonObject> calls = requestsTo(u"/qrcode/verify"_s);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(calls[0].value(u"host"_s).toString(), u"user"_s);
  // The call log keeps a key only as its digest.
  EXPECT_EQ(bodyOf(calls[0]), (QJsonObject{{u"key"_s, digest(u"k-1"_s)}}));
  // An empty key is refused by the back end; a 204 is not the success the page waits for.
  EXPECT_FALSE(vn::test::awaitTask(VNQrcodeWebMgr::share().postQrcodeVerify(QString())));
  standin().script({{u"path"_s, u"/qrcode/verify"_s}, {u"status"_s, 204}});
  EXPECT_FALSE(vn::test::awaitTask(VNQrcodeWebMgr::share().postQrcodeVerify(u"k-1"_s)));
}

TEST_F(QrcodeMgrTest, AnotherClientsCodeGivesItsAuthCodeAndPlatform) {
  ASSERT_TRUE(signIn());
  VNQrcodeSlidMgr& manager = VNQrcodeSlidMgr::share();
  EXPECT_EQ(manager.platform(), u"MAC"_s) << "before any code";
  standin().command({{u"cmd"_s, u"qr.create"_s}, {u"id"_s, u"q-1"_s}, {u"auth_code"_s, u"ac-1"_s}, {u"platform"_s, u"WINDOWS"_s}});
  ASSERT_TRUE(vn::test::awaitTask(manager.postQrcodeVnid(u"q-1"_s)));
  EXPECT_EQ(manager.record().id, u"q-1"_s);
  EXPECT_EQ(manager.authCode(), u"ac-1"_s);
  EXPECT_EQ(manager.platform(), u"WINDOWS"_s);
  const QList<QJsonObject> calls = requestsTo(u"/buckets/qr/q-1"_s);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value(u"method"_s).toString(), u"GET"_s);

  // A code without a platform leaves the platform empty, not the first value.
  standin().command({{u"cmd"_s, u"qr.create"_s}, {u"id"_s, u"q-2"_s}, {u"auth_code"_s, u"ac-2"_s}});
  ASSERT_TRUE(vn::test::awaitTask(manager.postQrcodeVnid(u"q-2"_s)));
  EXPECT_EQ(manager.platform(), QString());

  // An unknown id, and answers whose payload is not Base64 of an object, keep the last code.
  EXPECT_FALSE(vn::test::awaitTask(manager.postQrcodeVnid(u"nope"_s)));
  const QStringList payloads{u"%%%not-base64"_s, base64("[1,2]"), base64("{broken")};
  for (qsizetype i = 0; i < payloads.size(); ++i) {
    const QString id = u"bad-"_s + QString::number(i);
    standin().script({{u"path"_s, QString(u"/buckets/qr/"_s + id)}, {u"status"_s, 200},
                      {u"body"_s, QJsonObject{{u"id"_s, id}, {u"payload"_s, payloads.at(i)}}}});
    EXPECT_FALSE(vn::test::awaitTask(manager.postQrcodeVnid(id))) << payloads.at(i).toStdString();
    EXPECT_EQ(manager.authCode(), u"ac-2"_s);
    EXPECT_EQ(manager.record().id, u"q-2"_s);
  }
}

TEST_F(QrcodeMgrTest, AQrIdIsSentAsOnePathSegment) {
  ASSERT_TRUE(signIn());
  standin().clearLog();
  EXPECT_FALSE(vn::test::awaitTask(VNQrcodeSlidMgr::share().postQrcodeVnid(u"../../x"_s)));
  EXPECT_FALSE(vn::test::awaitTask(VNQrcodeSlidMgr::share().postQrcodeVnid(u"a?b#c"_s)));
  EXPECT_EQ(pathsFrom(u"/buckets/qr/"_s), (QStringList{u"/buckets/qr/..%2F..%2Fx"_s, u"/buckets/qr/a%3Fb%23c"_s}));
  EXPECT_TRUE(vn::test::awaitTask(VNQrcodeWebMgr::share().postQrcodeId(u"../verify"_s)));
  EXPECT_EQ(pathsFrom(u"/qrcode/"_s), QStringList{u"/qrcode/..%2Fverify"_s}) << "never the verify call";
  // A dot segment or an empty id names no code and is not sent.
  standin().clearLog();
  for (const QString& id : {u".."_s, u"."_s, QString()}) {
    EXPECT_FALSE(vn::test::awaitTask(VNQrcodeSlidMgr::share().postQrcodeVnid(id)));
    EXPECT_FALSE(vn::test::awaitTask(VNQrcodeWebMgr::share().postQrcodeId(id)));
  }
  EXPECT_TRUE(requests().isEmpty());
}

TEST_F(QrcodeMgrTest, TheWebCodesKeyIsTakenNestedOrFlat) {
  ASSERT_TRUE(signIn());
  VNQrcodeWebMgr& manager = VNQrcodeWebMgr::share();
  EXPECT_EQ(manager.record().from, QString()) << "made from an empty map at first";
  ASSERT_TRUE(vn::test::awaitTask(manager.postQrcodeId(u"w-1"_s)));
  EXPECT_EQ(manager.record().from, u"web"_s);
  EXPECT_EQ(manager.record().key, u"web-key-w-1"_s);
  const QList<QJsonObject> calls = requestsTo(u"/qrcode/w-1"_s);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].value(u"method"_s).toString(), u"POST"_s);
  EXPECT_EQ(bodyOf(calls[0]), QJsonObject());

  standin().script({{u"path"_s, u"/qrcode/w-2"_s}, {u"status"_s, 200}, {u"body"_s, QJsonObject{{u"key"_s, u"flat"_s}}}});
  ASSERT_TRUE(vn::test::awaitTask(manager.postQrcodeId(u"w-2"_s)));
  EXPECT_EQ(manager.record().key, u"flat"_s);
  EXPECT_EQ(manager.record().from, QString()) << "every field from the answer, none kept";

  standin().script({{u"path"_s, u"/qrcode/w-3"_s}, {u"status"_s, 500}});
  EXPECT_FALSE(vn::test::awaitTask(manager.postQrcodeId(u"w-3"_s)));
  EXPECT_EQ(manager.record().key, u"flat"_s);
}

TEST(QrcodeModelsTest, RecordsReadTolerantlyAndPayloadsDecodeOnlyToObjects) {
  const VNQrcodeVnid vnid = VNQrcodeVnid::fromJson(QVariantMap{{u"id"_s, 7}, {u"other"_s, 1}});
  EXPECT_EQ(vnid.id, u"7"_s);
  EXPECT_EQ(vnid.payload, QString());
  EXPECT_EQ(VNQrcodeVnid::fromJson(QVariant(u"text"_s)).toJson(), (QJsonObject{{u"id"_s, u""_s}, {u"payload"_s, u""_s}}));
  EXPECT_EQ(VNQrcodeWeb::fromJson(QVariant()).from, u"web"_s);
  EXPECT_EQ(VNQrcodeWeb::fromJson(QVariantMap{{u"key"_s, u"k"_s}}).toJson(),
            (QJsonObject{{u"key"_s, u"k"_s}, {u"from"_s, u""_s}, {u"redirect"_s, u""_s}}));
  EXPECT_EQ(vn::qrcode::decodePayload(QString::fromLatin1(QByteArray(R"({"a":1})").toBase64())), (QJsonObject{{u"a"_s, 1}}));
  EXPECT_FALSE(vn::qrcode::decodePayload(u"not base64!"_s));
  EXPECT_FALSE(vn::qrcode::decodePayload(QString()));
  EXPECT_FALSE(vn::qrcode::decodePayload(QString::fromLatin1(QByteArray("\"x\"").toBase64())));
}

}  // namespace
