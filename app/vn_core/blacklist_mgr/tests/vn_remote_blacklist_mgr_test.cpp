#include "account_service_http_test.h"
#include "await_task.h"
#include "vn_remote_blacklist_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using RemoteBlacklistTest = AccountServiceHttpTest;

TEST_F(RemoteBlacklistTest, EachRequestPostsItsIdsUnderTheirOwnKeys) {
  VNRemoteBlacklistMgr& mgr = VNRemoteBlacklistMgr::share();
  EXPECT_TRUE(vn::test::awaitTask(mgr.blockUserClient(u"7"_s, u"c"_s)));
  EXPECT_TRUE(vn::test::awaitTask(mgr.blockUser(u"8"_s)));
  // Values that look like the other kind still go under their own key.
  EXPECT_TRUE(vn::test::awaitTask(mgr.blockClient(u"9"_s)));
  const struct {
    QString path;
    QJsonObject body;
  } expected[] = {
      {u"/remote-blacklist/user-client"_s, {{u"blacklist_user_id"_s, u"7"_s}, {u"blacklist_client_id"_s, u"c"_s}}},
      {u"/remote-blacklist/user"_s, {{u"blacklist_user_id"_s, u"8"_s}}},
      {u"/remote-blacklist/client"_s, {{u"blacklist_client_id"_s, u"9"_s}}},
  };
  for (const auto& row : expected) {
    const QList<QJsonObject> calls = callsTo(row.path);
    ASSERT_EQ(calls.size(), 1) << row.path.toStdString();
    EXPECT_EQ(calls[0].value(u"method"_s).toString(), u"POST"_s);
    EXPECT_EQ(bodyOf(calls[0]), row.body);
  }
}

TEST_F(RemoteBlacklistTest, OnlyA200CountsAsDone) {
  VNRemoteBlacklistMgr& mgr = VNRemoteBlacklistMgr::share();
  for (const int status : {201, 204, 400, 500}) {
    SCOPED_TRACE(status);
    answer(u"/remote-blacklist/user-client"_s, status, QJsonObject{}, 1);
    EXPECT_FALSE(vn::test::awaitTask(mgr.blockUserClient(u"7"_s, u"c"_s)));
  }
  pointStdApiNowhere();
  EXPECT_FALSE(vn::test::awaitTask(mgr.blockUserClient(u"7"_s, u"c"_s)));
  EXPECT_FALSE(vn::test::awaitTask(mgr.blockUser(u"7"_s)));
}

}  // namespace
