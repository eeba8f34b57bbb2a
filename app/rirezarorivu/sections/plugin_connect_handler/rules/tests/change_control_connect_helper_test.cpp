#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include "await_task.h"
#include "change_control_connect_helper.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class ChangeControlFakeServices final : public ChangeControlServices {
 public:
  bool isSubWindow() override { return sub; }
  QCoro::Task<QCborValue> sendToMain(QString method, QCborMap payload) override {
    calls << u"main "_s + method + u" "_s + QString::fromUtf8(QJsonDocument(payload.toJsonObject()).toJson(QJsonDocument::Compact));
    co_return QCborValue();
  }
  QCoro::Task<QCborValue> sendToWindow(QString method, QString windowId, QCborMap payload) override {
    calls << u"window "_s + windowId + u" "_s + method + u" "_s + payload.value(u"remoteId"_s).toString();
    co_return QCborValue();
  }
  QPointer<QWidget> mainContext() override { return hasContext ? &root : nullptr; }
  QCoro::Task<> showMainWindow() override { calls << u"showMain"_s; co_return; }
  QString thisDeviceFastcode() override { return own; }
  void showConnectSelfAlert(QPointer<QWidget>) override { calls << u"selfAlert"_s; }
  QCoro::Task<bool> singlePointCheck(QPointer<QWidget>) override { calls << u"singlePoint"_s; co_return singlePointOk; }
  void saveInputCheckCode(const QString& code) override { calls << u"saveCode "_s + code; }
  std::shared_ptr<VNHost> partnerHost(const QString&) override { return known; }
  QCoro::Task<bool> checkPlatform(QPointer<QWidget>, std::shared_ptr<VNHost>) override {
    calls << u"checkPlatform"_s;
    co_return platformOk;
  }
  QCoro::Task<bool> isDesktopSupported(QPointer<QWidget>) override { co_return desktopOk; }
  QCoro::Task<> openDesktop(std::shared_ptr<VNHost> host, std::optional<QString> visitCode,
                            std::optional<QCborMap> args) override {
    opened << host->fastcode();
    openedCode = visitCode;
    openedArgs = args;
    co_return;
  }
  QCoro::Task<QStringList> desktopWindowsOf(QString remoteId) override {
    calls << u"find "_s + remoteId;
    co_return windows.value(remoteId);
  }

  QWidget root;
  bool sub = false;
  bool hasContext = true;
  QString own = u"111 222 333"_s;
  bool singlePointOk = true, platformOk = true, desktopOk = true;
  std::shared_ptr<VNHost> known;
  QHash<QString, QStringList> windows;
  QStringList calls, opened;
  std::optional<QString> openedCode;
  std::optional<QCborMap> openedArgs;
};

class ChangeControlConnectHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ChangeControlServices::install(services);
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    ChangeControlServices::install(nullptr);
    VnLogger::setImpl(nullptr);
  }
  std::shared_ptr<ChangeControlFakeServices> services = std::make_shared<ChangeControlFakeServices>();
  vn::test::RecordingLogger log;
};

TEST_F(ChangeControlConnectHelperTest, AHandOverOpensTheBarePartnerIdsDesktopWithTheHandOverFlag) {
  awaitTask(ChangeControlConnectHelper::_openFastcodeDesktopConnect(u" k 123 456 789"_s, u" secret "_s));
  EXPECT_EQ(services->opened, QStringList{u"123456789"_s});
  EXPECT_EQ(services->openedCode, std::nullopt);
  ASSERT_TRUE(services->openedArgs);
  EXPECT_EQ(*services->openedArgs,
            (QCborMap{{u"isChangeControlConnect"_s, true}, {u"changeControlPwd"_s, u"secret"_s}}));
  EXPECT_FALSE(services->calls.filter(u"saveCode"_s).size());

  awaitTask(ChangeControlConnectHelper::_openFastcodeDesktopConnect(u"K123456789"_s));
  EXPECT_EQ(*services->openedArgs, (QCborMap{{u"isChangeControlConnect"_s, true}}));
}

TEST_F(ChangeControlConnectHelperTest, FromANoticeWindowTheStartTravelsToTheMainWindow) {
  services->sub = true;
  awaitTask(ChangeControlConnectHelper::_openFastcodeDesktopConnect(u"k 123 456 789"_s, u""_s));
  awaitTask(ChangeControlConnectHelper::_openFastcodeDesktopConnect(u"123456789"_s, u"pw"_s));
  ASSERT_EQ(services->calls.size(), 2);
  EXPECT_EQ(services->calls[0],
            uR"(main changeControlOpenFastcodeDesktop {"fastCode":"123456789","isChangeControlConnect":true,"visitCode":""})"_s);
  EXPECT_TRUE(services->calls[1].contains(uR"("changeControlPwd":"pw")"_s));
  EXPECT_TRUE(services->opened.isEmpty());
}

TEST_F(ChangeControlConnectHelperTest, TheMainWindowCarriesThePermissionSettingAndSkipsTheCodeForHandOvers) {
  awaitTask(ChangeControlConnectHelper::runFastcodeDesktopConnectOnMain(std::nullopt, u" 123 456 789 "_s, true,
                                                                       5, u"code"_s));
  EXPECT_EQ(*services->openedArgs,
            (QCborMap{{u"isChangeControlConnect"_s, true}, {u"changeControlPermissionSetting"_s, 5}}));
  EXPECT_EQ(services->openedCode, std::nullopt);

  // A plain partner-ID connect keeps the typed code and remembers it.
  awaitTask(ChangeControlConnectHelper::runFastcodeDesktopConnectOnMain(std::nullopt, u"123456789"_s, false,
                                                                       std::nullopt, u" 9876 "_s));
  EXPECT_EQ(services->openedCode, u"9876"_s);
  EXPECT_EQ(services->openedArgs, std::nullopt);
  EXPECT_TRUE(services->calls.contains(u"saveCode 9876"_s));
}

TEST_F(ChangeControlConnectHelperTest, StopsWhereAnyCheckRefuses) {
  struct Row {
    const char* name;
    std::function<void(ChangeControlFakeServices&)> arrange;
    QString logged;
  };
  const Row rows[] = {
      {"own partner id", [](ChangeControlFakeServices& s) { s.own = u"123456789"_s; }, {}},
      {"no root screen", [](ChangeControlFakeServices& s) { s.hasContext = false; },
       u"[change_control_connect_helper] [_runFastcodeDesktopConnectOnMain] main context unavailable"_s},
      {"single point", [](ChangeControlFakeServices& s) { s.singlePointOk = false; }, {}},
      {"platform", [](ChangeControlFakeServices& s) { s.platformOk = false; }, {}},
      {"feature", [](ChangeControlFakeServices& s) { s.desktopOk = false; }, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    services = std::make_shared<ChangeControlFakeServices>();
    ChangeControlServices::install(services);
    row.arrange(*services);
    log.clear();
    awaitTask(ChangeControlConnectHelper::_openFastcodeDesktopConnect(u"k 123 456 789"_s));
    EXPECT_TRUE(services->opened.isEmpty());
    if (!row.logged.isEmpty()) {
      EXPECT_TRUE(log.contains(row.logged));
    }
  }
  services = std::make_shared<ChangeControlFakeServices>();
  ChangeControlServices::install(services);
  services->own = u"123 456 789"_s;
  awaitTask(ChangeControlConnectHelper::_openFastcodeDesktopConnect(u"123456789"_s));
  EXPECT_TRUE(services->calls.contains(u"selfAlert"_s));
  EXPECT_FALSE(services->calls.contains(u"singlePoint"_s));
}

TEST_F(ChangeControlConnectHelperTest, AnEmptyPartnerIdOrKeySendsNothing) {
  services->sub = true;
  awaitTask(ChangeControlConnectHelper::_openFastcodeDesktopConnect(u""_s));
  awaitTask(ChangeControlConnectHelper::_openFastcodeDesktopConnect(u" k "_s));
  awaitTask(ChangeControlConnectHelper::cancelChangeControlRequest(u"  "_s));
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_EQ(log.matching(u"[change_control_connect_helper] [_openFastcodeDesktopConnect] fastCode is empty"_s).size(), 2);
  EXPECT_TRUE(log.contains(u"[change_control_connect_helper] [cancelChangeControlRequest] peerRemoteKey is empty"_s));
}

TEST_F(ChangeControlConnectHelperTest, CancellingMessagesTheDesktopWindowsOfTheKeyThenOfItsPartnerIdForm) {
  services->windows = {{u"123"_s, {u"4"_s}}, {u"k123"_s, {u"7"_s, u"9"_s}}};
  awaitTask(ChangeControlConnectHelper::cancelChangeControlRequest(u" 123 "_s));
  EXPECT_EQ(services->calls, (QStringList{u"find 123"_s, u"window 4 CancelChangeControlRequest 123"_s,
                                          u"find k123"_s, u"window 7 CancelChangeControlRequest k123"_s,
                                          u"window 9 CancelChangeControlRequest k123"_s}));
  services->calls.clear();
  awaitTask(ChangeControlConnectHelper::cancelChangeControlRequest(u"k123"_s));
  EXPECT_EQ(services->calls, (QStringList{u"find k123"_s, u"window 7 CancelChangeControlRequest k123"_s,
                                          u"window 9 CancelChangeControlRequest k123"_s}));
  services->calls.clear();
  services->sub = true;
  awaitTask(ChangeControlConnectHelper::cancelChangeControlRequest(u"123"_s));
  EXPECT_EQ(services->calls, QStringList{u"main cancelChangeControlRequest {\"remoteId\":\"123\"}"_s});
}

}  // namespace
