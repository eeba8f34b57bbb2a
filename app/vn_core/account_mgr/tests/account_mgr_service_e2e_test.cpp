// The sign-out of a bound PC as the stand-in service Tarvel records it in its own call log,
// reached through the stand-in RPC library loaded in this process.
#include <QtCore/QJsonArray>

#include "account_mgr_fixture.h"
#include "account_mgr_seams.h"
#include "main_client_e2e.h"
#include "vn_rc_config.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::service_e2e::ServiceRun;

namespace account_test {
namespace {

class AccountServiceLogoutTest : public AccountMgrTest {
 protected:
  static void SetUpTestSuite() {
    AccountMgrTest::SetUpTestSuite();
    service = vn::service_e2e::startServiceWithMainClient();
  }
  static void TearDownTestSuite() {
    vn::service_e2e::stopServiceWithMainClient(service);
    AccountMgrTest::TearDownTestSuite();
  }
  void SetUp() override {
    AccountMgrTest::SetUp();
    ASSERT_NE(service, nullptr);
    account_mgr_seams::install();
  }
  void TearDown() override {
    account_mgr_seams::uninstall();
    AccountMgrTest::TearDown();
  }

  // The service's calls of `fn` since `mark`, each as its argument list.
  static QList<QJsonArray> served(const QString& fn, qsizetype mark) {
    QList<QJsonArray> found;
    const QList<QJsonObject> lines = service->requests();
    for (qsizetype i = mark; i < lines.size(); ++i) {
      if (lines[i].value("fn"_L1).toString() == fn) found << lines[i].value("args"_L1).toArray();
    }
    return found;
  }
  static QStringList needBindWrites(qsizetype mark) {
    QStringList writes;
    for (const QJsonArray& args : served(u"set_config"_s, mark)) {
      if (args.at(0).toString() == u"need_bind"_s || args.at(1).toString() == u"need_bind"_s) {
        writes << args.at(0).toString() + u'/' + args.at(1).toString() + u'=' + args.at(2).toString();
      }
    }
    return writes;
  }

  static inline ServiceRun* service = nullptr;
};

// The forced sign-out after a refused refresh keeps the PC in the account's device list; any
// other sign-out takes it out and marks it for the automatic bind at the next sign-in.
TEST_F(AccountServiceLogoutTest, SignOutOfABoundPcUnbindsItInTheServiceExceptAfterARefusedRefresh) {
  struct Case {
    QString reason;
    bool unbinds;
  };
  for (const Case& c : {Case{u"logout"_s, true}, Case{u"token_refresh_logout"_s, false}}) {
    SCOPED_TRACE(c.reason.toStdString());
    ASSERT_TRUE(signIn());
    VNRpcclientMgr::share().setConfig(u"need_bind"_s, u"a"_s, u"1"_s);
    vn::test::awaitTask(VNRcConfig::share()->loadVnrcConfig(true));
    ASSERT_EQ(VNRcConfig::share()->boolField(VNRcConfigKeys::bindDevicelist), true);
    const qsizetype mark = service->requests().size();

    vn::test::awaitTask(mgr().logout({.reason = c.reason}));

    EXPECT_EQ(mgr().state(), LoginState::logout);
    StoreIoQueue::share().waitForIdle();
    EXPECT_FALSE(readBase(u"a"_s).contains("\"auth\""));
    const QList<QJsonArray> unbinds = served(u"unbind"_s, mark);
    if (c.unbinds) {
      ASSERT_EQ(unbinds.size(), 1);
      EXPECT_EQ(unbinds[0], QJsonArray{false});  // the saved passwords stay
      // An automatic unbind: the service binds this PC again at the next sign-in.
      EXPECT_EQ(needBindWrites(mark), (QStringList{u"base/need_bind=1"_s, u"need_bind/a=1"_s}));
    } else {
      EXPECT_TRUE(unbinds.isEmpty());
      EXPECT_TRUE(needBindWrites(mark).isEmpty()) << needBindWrites(mark).join(u", "_s).toStdString();
    }
  }
}

}  // namespace
}  // namespace account_test
