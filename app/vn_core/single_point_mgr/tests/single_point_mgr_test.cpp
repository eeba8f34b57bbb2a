#include <QtWidgets/QWidget>

#include "account_service_http_test.h"
#include "await_task.h"
#include "manual_time_source.h"
#include "single_point_mgr_model.h"
#include "vn_web_socket_mgr.h"
#include "web_socket_dispatch_handle.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kClient = u"c-1"_s;
const QString kStatusPath = u"/remotes/switch/c-1"_s;
const QString kOpenPath = u"/remotes/switch/c-1/open"_s;

class SinglePointTest : public AccountServiceHttpTest {
 protected:
  void SetUp() override {
    AccountServiceHttpTest::SetUp();
    VNSinglePointMgr::share().resetForTest();
    SinglePointModelServices::reset();
    SinglePointModelServices& s = SinglePointModelServices::get();
    s.clientId = [] { return kClient; };
    s.hasPluginConnectWindow = [this]() -> QCoro::Task<bool> { co_return sessionWindowOpen; };
    s.abortChannel = [this] { calls << u"abort"_s; };
    s.showVerificationPage = [this](QWidget*) -> QCoro::Task<bool> {
      calls << u"verify"_s;
      EXPECT_TRUE(model->isShowingDialog());
      co_return verified;
    };
    s.closeCloudDisk = [this](QString key) -> QCoro::Task<bool> {
      calls << u"cloud "_s + key;
      co_return true;
    };
    s.setConfigToService = [this](QString key, QString section, QString value) {
      calls << u"config "_s + section + u'/' + key + u'=' + value;
    };
    model = std::make_unique<SinglePointMgrModel>();
    QObject::connect(model.get(), &SinglePointMgrModel::changed, [this] { ++changes; });
  }
  void TearDown() override {
    model.reset();
    VNSinglePointMgr::share().resetForTest();
    SinglePointModelServices::reset();
    AccountServiceHttpTest::TearDown();
  }

  bool check(QWidget* context, int* callbacks = nullptr) {
    return vn::test::awaitTask(model->singleStatusConnectCheck(
        context, [callbacks] {
          if (callbacks) ++*callbacks;
        }));
  }
  static int count(const QString& path, const QString& method) {
    int n = 0;
    for (const QJsonObject& call : callsTo(path)) n += call.value(u"method"_s).toString() == method;
    return n;
  }
  // What the push channel hands the single receiver of "remote/..." messages.
  static void push(const QString& description, const RemoteListSwitchMessage& message) {
    VNWebSocketMgr::share().dispatchHandle().dispatchMessage(
        1, description, 0, QByteArray::fromStdString(message.SerializeAsString()));
  }
  static RemoteListSwitchMessage switchMessage(const QString& clientId, bool isOpen, bool isGrant = true) {
    RemoteListSwitchMessage message;
    message.set_clientid(clientId.toStdString());
    message.set_isopen(isOpen);
    message.set_isgrant(isGrant);
    message.set_ingrant(true);
    message.set_clienttotal(4);
    message.set_grantclient(2);
    message.set_grantquantity(9);
    return message;
  }
  void closeSwitch() {
    push(u"remote/RemoteListSwitch"_s, switchMessage(u"other"_s, true));
    ASSERT_FALSE(model->isOpen());
    calls.clear();
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock{clock};
  std::unique_ptr<SinglePointMgrModel> model;
  QStringList calls;
  int changes = 0;
  bool sessionWindowOpen = false;
  bool verified = true;
};

TEST_F(SinglePointTest, TheStatusIsFetchedOnceIn24HoursUnlessForced) {
  QWidget page;
  EXPECT_TRUE(check(&page));
  ASSERT_EQ(count(kStatusPath, u"GET"_s), 1);
  EXPECT_EQ(QUrlQuery(callsTo(kStatusPath).front().value(u"query"_s).toString()).queryItemValue(u"_format"_s),
            u"json"_s);
  clock->advance(VNSinglePointMgr::kFetchIntervalMs - 1);
  EXPECT_TRUE(check(&page));
  EXPECT_EQ(count(kStatusPath, u"GET"_s), 1);
  clock->advance(1);
  EXPECT_TRUE(check(&page));
  EXPECT_EQ(count(kStatusPath, u"GET"_s), 2);
  vn::test::awaitTask(VNSinglePointMgr::share().getSinglePointStatus(kClient, true));
  EXPECT_EQ(count(kStatusPath, u"GET"_s), 3);
  EXPECT_TRUE(callsTo(kOpenPath).isEmpty());
}

TEST_F(SinglePointTest, AClosedStatusReachesTheModelOneSecondLaterAndTheCheckClaimsTheSwitch) {
  answer(kStatusPath, 200,
         QJsonObject{{u"is_open"_s, false}, {u"now_pc_name"_s, u"office"_s}, {u"client_total"_s, 3},
                     {u"grant_client"_s, u"2"_s}});
  QWidget page;
  int callbacks = 0;
  // The decision uses the model as it stands: the fetched status has not reached it yet.
  EXPECT_TRUE(check(&page, &callbacks));
  EXPECT_EQ(callbacks, 1);
  const VNSinglePointStatus status = *VNSinglePointMgr::share().status();
  EXPECT_EQ(status.grantClient, 3);
  EXPECT_EQ(status.grantTotal, 2);
  clock->advance(999);
  EXPECT_TRUE(model->isOpen());
  clock->advance(1);
  EXPECT_FALSE(model->isOpen());
  EXPECT_EQ(model->pcName(), u"office"_s);
  EXPECT_EQ(changes, 5);

  EXPECT_TRUE(check(&page, &callbacks));
  EXPECT_EQ(callbacks, 2);
  ASSERT_EQ(callsTo(kOpenPath).size(), 1);
  EXPECT_EQ(bodyOf(callsTo(kOpenPath).front()), (QJsonObject{{u"type"_s, u"fc"_s}}));
  EXPECT_FALSE(model->isOpen());
  clock->advance(1000);
  EXPECT_TRUE(model->isOpen());
}

TEST_F(SinglePointTest, AClaimAnsweredOtherThan200FailsWithoutCallback) {
  for (const int status : {403, 201, 500}) {
    SCOPED_TRACE(status);
    standin().reset();
    closeSwitch();
    answer(kStatusPath, 200, QJsonObject{{u"is_open"_s, false}});
    answer(kOpenPath, status, QJsonObject{{u"error"_s, u"remotes/forbidden"_s}});
    QWidget page;
    int callbacks = 0;
    EXPECT_FALSE(check(&page, &callbacks));
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(calls.contains(u"verify"_s));
    clock->advance(2000);
    EXPECT_FALSE(model->isOpen());
  }
}

TEST_F(SinglePointTest, ASecondAuthenticationClaimsAgainOnlyAfterTheVerificationPageSucceeded) {
  for (const bool pageResult : {true, false}) {
    SCOPED_TRACE(pageResult);
    standin().reset();
    standin().clearLog();
    closeSwitch();
    verified = pageResult;
    answer(kStatusPath, 200, QJsonObject{{u"is_open"_s, false}});
    answer(kOpenPath, 403, QJsonObject{{u"error"_s, u"authentication/need_authentication_twice"_s}}, 1);
    QWidget page;
    int callbacks = 0;
    EXPECT_EQ(check(&page, &callbacks), pageResult);
    EXPECT_EQ(callbacks, pageResult ? 1 : 0);
    EXPECT_EQ(calls.count(u"verify"_s), 1);
    EXPECT_EQ(callsTo(kOpenPath).size(), pageResult ? 2 : 1);
    EXPECT_FALSE(model->isShowingDialog());
    // Only the push for this client opens it.
    clock->advance(2000);
    EXPECT_FALSE(model->isOpen());
  }
}

TEST_F(SinglePointTest, AGonePageOrAFailingStatusRequestPassesTheCheck) {
  pointStdApiNowhere();
  EXPECT_TRUE(check(nullptr));
  EXPECT_FALSE(VNSinglePointMgr::share().status().has_value());
  closeSwitch();
  int callbacks = 0;
  EXPECT_TRUE(check(nullptr, &callbacks));
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(callsTo(kOpenPath).isEmpty());
}

TEST_F(SinglePointTest, ASwitchToAnotherClientClosesSessionsAndTheCloudDisk) {
  for (const bool windowOpen : {true, false}) {
    SCOPED_TRACE(windowOpen);
    model->reset();
    calls.clear();
    log.clear();
    sessionWindowOpen = windowOpen;
    push(u"remote/RemoteListSwitch"_s, switchMessage(u"other"_s, true));
    EXPECT_FALSE(model->isOpen());
    vn::test::awaitTask([]() -> QCoro::Task<> { co_return; }());
    QStringList expected;
    if (windowOpen) expected << u"abort"_s;
    expected << u"cloud remotec-1"_s << u"config base/local_cloud_disk=0"_s;
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(log.contains(u"[single_point_model] [cloudStorageProcess] mutual kickout upload cloud status:open:true"_s));
    EXPECT_TRUE(log.contains(u"recv single open message switch: other, current: c-1, remoteOpen:true open: true"_s));
  }
  // Closed already: only the log line.
  calls.clear();
  push(u"remote/RemoteListSwitch"_s, switchMessage(u"third"_s, true));
  EXPECT_TRUE(calls.isEmpty());

  // Naming this client opens it one second later, also when it is open already.
  push(u"remote/RemoteListSwitch"_s, switchMessage(kClient, false));
  clock->advance(999);
  EXPECT_FALSE(model->isOpen());
  clock->advance(1);
  EXPECT_TRUE(model->isOpen());
  const int before = changes;
  push(u"remote/RemoteListSwitch"_s, switchMessage(kClient, true));
  clock->advance(1000);
  EXPECT_EQ(changes, before + 1);
}

TEST_F(SinglePointTest, GrantMessagesForThisClientOnly) {
  sessionWindowOpen = true;
  push(u"remote/RemoteListGrant"_s, switchMessage(u"other"_s, false, false));
  EXPECT_TRUE(model->isOpen());
  EXPECT_TRUE(calls.isEmpty());
  EXPECT_TRUE(log.matching(u"[single_point_model]"_s).isEmpty());

  // Without the grant the session windows close even though the switch stays open.
  push(u"remote/RemoteListGrant"_s, switchMessage(kClient, true, false));
  vn::test::awaitTask([]() -> QCoro::Task<> { co_return; }());
  EXPECT_EQ(calls, QStringList{u"abort"_s});
  EXPECT_TRUE(model->isOpen());
  EXPECT_TRUE(log.contains(u"[single_point_model] [VNSinglePointMgr]:isopen= isGrant=, grantClient=, grantTotal=, grantQuantity="_s));

  vn::test::awaitTask(VNSinglePointMgr::share().getSinglePointStatus(kClient, true));
  ASSERT_TRUE(VNSinglePointMgr::share().status().has_value()) << log.lines().join(u'\n').toStdString();
  push(u"remote/RemoteListGrant"_s, switchMessage(kClient, false, true));
  EXPECT_FALSE(model->isOpen());
  const VNSinglePointStatus status = *VNSinglePointMgr::share().status();
  EXPECT_FALSE(status.isOpen);
  EXPECT_TRUE(status.isGrant);
  EXPECT_EQ(status.grantClient, 4);
  EXPECT_EQ(status.grantTotal, 2);
  EXPECT_EQ(status.grantQuantity, 9);
  EXPECT_TRUE(log.contains(u":isopen=false isGrant=true, grantClient=4, grantTotal=2, grantQuantity=9"_s));
}

TEST_F(SinglePointTest, StatusRecordsReadLeniently) {
  struct Row {
    const char* json;
    bool isOpen;
    qint64 grantClient;
  };
  for (const Row& row : {Row{R"({"is_open":"1","client_total":"7"})", true, 7}, Row{R"({"is_open":0})", false, 0},
                         Row{R"([1,2])", false, 0}, Row{R"({"is_open":"true","client_total":"x"})", true, 0}}) {
    SCOPED_TRACE(row.json);
    const VNSinglePointStatus status =
        VNSinglePointStatus::fromJson(QCborValue::fromJsonValue(QJsonDocument::fromJson(row.json).isArray()
                                                                    ? QJsonValue(QJsonDocument::fromJson(row.json).array())
                                                                    : QJsonValue(QJsonDocument::fromJson(row.json).object())));
    EXPECT_EQ(status.isOpen, row.isOpen);
    EXPECT_EQ(status.grantClient, row.grantClient);
  }
}

TEST_F(SinglePointTest, GoneListenersAreDroppedAndResetReopens) {
  model->dispose();
  EXPECT_EQ(VNSinglePointMgr::share().listenerCount(), 0);
  closeSwitch();
  model->reset();
  EXPECT_TRUE(model->isOpen());
  EXPECT_TRUE(model->pcName().isEmpty());
}

}  // namespace
