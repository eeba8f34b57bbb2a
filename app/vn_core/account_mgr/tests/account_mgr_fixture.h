#pragma once

// The account manager on the stand-in back end: the account routes over TLS, the path layout and
// stores in a temporary folder, the stand-in core for the base file's cipher, and the push
// channel's neighbours in memory (a client id in its store, binding calls recorded).

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>

#include "account_e2e_fixture.h"
#include "account_local_fixture.h"
#include "app_path_provider.h"
#include "pexa_path_define.h"
#include "push_environment.h"
#include "standin_harness.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "vn_account.h"
#include "vn_account_auth_observer_hub.h"
#include "vn_account_mgr.h"
#include "vn_config.h"
#include "vn_path_provider.h"
#include "vn_web_socket_mgr.h"
#include "vn_web_socket_request_mgr.h"

namespace account_test {

class MemoryPushEnvironment final : public PushEnvironment {
 public:
  QHash<QString, QString> store;
  QString serviceClientId() override { return {}; }
  QString serviceSecretId() override { return {}; }
  QString serviceConfig(const QString&, const QString&, const QString& d) override { return d; }
  void setServiceConfig(const QString&, const QString&, const QString&) override {}
  QCoro::Task<std::optional<QString>> storeGet(QString key) override {
    if (!store.contains(key)) co_return std::nullopt;
    co_return store.value(key);
  }
  QCoro::Task<> storeSet(QString key, std::optional<QString> value) override {
    if (value) store.insert(key, *value);
    else store.remove(key);
    co_return;
  }
  QCoro::Task<std::optional<QString>> deviceName() override { co_return QStringLiteral("pc"); }
  QCoro::Task<std::optional<QString>> finalLoginAccName() override { co_return std::nullopt; }
  QString userAgent() override { return QStringLiteral("VornicTest/1.0"); }
  std::shared_ptr<void> subscribeConnectivity(std::function<void(const QString&)>) override {
    return std::make_shared<int>(0);
  }
};

// Binding is refused so that the channel never tries to connect; the calls are what the tests read.
class RecordingPushRequests final : public VNWebSocketRequestMgr {
 public:
  QStringList calls;
  QCoro::Task<std::optional<ClientInfo>> postClientId() override {
    calls << QStringLiteral("clients");
    co_return std::nullopt;
  }
  QCoro::Task<std::optional<WSSLoginInfo>> postWssServer(QString, QString) override {
    calls << QStringLiteral("wss");
    co_return std::nullopt;
  }
  QCoro::Task<bool> postBindTerminal(QString, QString, QString) override {
    calls << QStringLiteral("bind");
    co_return false;
  }
  QCoro::Task<bool> postUnbindTerminal() override {
    calls << QStringLiteral("unbind");
    co_return true;
  }
};

class RecordingStateListener final : public IAccountMgrStateListener, public IAccountMgrInfoListener {
 public:
  explicit RecordingStateListener(QString tag = {}, QStringList* order = nullptr)
      : _tag(std::move(tag)), _order(order) {}
  void accountMgrStateModify(LoginState state) override {
    states << state;
    if (_order) *_order << _tag;
  }
  void accountMgrInfoModify(VNAccount&) override { ++infoCount; }
  QList<LoginState> states;
  int infoCount = 0;

 private:
  QString _tag;
  QStringList* _order;
};

class AccountMgrTest : public AccountStandinTest {
 protected:
  static void SetUpTestSuite() {
    AccountStandinTest::SetUpTestSuite();
    vn::test::StandinHarness::instance();
  }

  void SetUp() override {
    AccountStandinTest::SetUp();
    ASSERT_TRUE(_dir.isValid());
    PathRoots roots;
    roots.appDataRoaming = _dir.filePath(QStringLiteral("D"));
    roots.installDir = _dir.filePath(QStringLiteral("install/bin"));
    VnPathProvider::init(roots);
    VnPathProvider::install(std::make_shared<AppPathProvider>());
    const QString stores = _dir.filePath(QStringLiteral("stores"));
    StoreFolderProvider::set([stores] { return stores; });
    vn::test::awaitTask(VNConfig::share().init());
    push->store.insert(QStringLiteral("client_id"), QStringLiteral("cid-1"));
    push->store.insert(QStringLiteral("client_id_pcclient"), QStringLiteral("cid-1"));
    PushEnvironment::install(push);
    VNWebSocketRequestMgr::install(pushRequests);
    VNAccountAuthObserverHub::clearObservers();
    VNAccountAuthObserverHub::addObserver(observer);
    VNAccountMgr::_resetShareForTest();
  }

  void TearDown() override {
    vn::test::awaitTask(VNWebSocketMgr::share().logout());
    VNAccountMgr::_resetShareForTest();
    StoreIoQueue::share().waitForIdle();
    vn::test::awaitTask(VNConfig::share().close());
    VNAccountAuthObserverHub::clearObservers();
    PushEnvironment::install(nullptr);
    VNWebSocketRequestMgr::install(nullptr);
    VnPathProvider::reset();
    AccountStandinTest::TearDown();
  }

  // The paths the stand-in was asked for, in order.
  static QStringList requestPaths();
  static VNAccountMgr& mgr() { return VNAccountMgr::share(); }

  bool signIn(const QString& name = QStringLiteral("a")) {
    return vn::test::awaitTask(mgr().login(VNAccount::fromPwd(name, kPassword)));
  }

  QByteArray readBase(const QString& name) const {
    const std::optional<QString> file = PPathDefine::getAccountBaseFile(name);
    QFile base(file.value_or(QString()));
    return base.open(QIODevice::ReadOnly) ? base.readAll() : QByteArray();
  }

  QTemporaryDir _dir;
  std::shared_ptr<MemoryPushEnvironment> push = std::make_shared<MemoryPushEnvironment>();
  std::shared_ptr<RecordingPushRequests> pushRequests = std::make_shared<RecordingPushRequests>();
  std::shared_ptr<RecordingAuthObserver> observer = std::make_shared<RecordingAuthObserver>();
};

}  // namespace account_test
