// The QR sign-in answers against the stand-in back end: the authorisation code goes to the token
// service named by the signed-in account's token, the web key to the user API, and only the
// statuses that mean success count.

#include <QtCore/QJsonDocument>

#include "account_mgr_fixture.h"
#include "await_task.h"
#include "vn_qrcode_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using account_test::AccountMgrTest;

class QrcodeMgrTest : public AccountMgrTest {};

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

}  // namespace
