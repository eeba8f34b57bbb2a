#include <gtest/gtest.h>

#include <QtCore/QCborMap>

#include <stdexcept>

#include "await_task.h"
#include "plugin_connect_detector.h"
#include "recording_logger.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class FakeFacts final : public HostLoginFacts {
 public:
  QCoro::Task<qint64> visitType(QString) override {
    reads << u"visitType"_s;
    if (failVisitType) throw std::runtime_error("store gone");
    co_return saved;
  }
  QCoro::Task<bool> isRememberPwd(QString) override { reads << u"remember"_s; co_return remember; }
  QCoro::Task<QString> sysName(QString) override { reads << u"name"_s; co_return QString(name); }
  QCoro::Task<QString> sysPassword(QString) override { reads << u"password"_s; co_return QString(password); }
  QCoro::Task<QString> visitPwd(QString) override { reads << u"visitPwd"_s; co_return QString(visit); }
  QCoro::Task<QString> creditPwd(QString) override { reads << u"credit"_s; co_return QString(credit); }
  bool isUsbIpHelperMode() override { return usbIp; }
  QString usbIpCreditPwd() override { return usbIpCredit; }

  qint64 saved = 0;
  bool failVisitType = false;
  bool remember = false;
  QString name, password, visit, credit, usbIpCredit;
  bool usbIp = false;
  QStringList reads;
};

// A host of the account's list with the given platform text and status code.
std::shared_ptr<VNHost> detectorHost(const QString& platform, std::optional<qint64> statusCode, bool shared = false) {
  auto h = std::make_shared<VNHost>();
  h->_remoteId = u"77"_s;
  h->info = QCborMap{{u"os"_s, platform}};
  h->statusCode = statusCode;
  h->ownerId = shared ? u"someone-else"_s : VNHost::localOwnerId();
  return h;
}

class PluginConnectDetectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PluginConnectDetector::installFacts(facts);
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    PluginConnectDetector::installFacts(nullptr);
    VnLogger::setImpl(nullptr);
  }
  qint64 visitType(std::shared_ptr<VNHost> h) { return awaitTask(PluginConnectDetector::getVisitType(h)); }
  bool autoLogin(std::shared_ptr<VNHost> h) { return awaitTask(PluginConnectDetector::canAutoLogin(h)); }

  std::shared_ptr<FakeFacts> facts = std::make_shared<FakeFacts>();
  vn::test::RecordingLogger log;
};

TEST_F(PluginConnectDetectorTest, LoginKindsOfferedFollowPlatformAndStatusBits) {
  using T = HostLoginType;
  struct Row {
    QString platform;
    std::optional<qint64> code;
    bool shared;
    bool sys, visit, noPwd, credit;
  };
  const Row rows[] = {
      {u"android"_s, 0, false, false, true, false, false},
      {u"android"_s, 0x10, false, true, true, false, false},
      {u"ios"_s, 0x10 | 0x40, false, false, true, true, false},
      {u"windows"_s, std::nullopt, false, false, false, false, false},
      {u"windows"_s, 0x08 | 0x10 | 0x20000, false, true, true, false, true},
      {u"windows"_s, 0x40, false, false, false, true, false},
      {u"windows"_s, 0x40, true, false, false, false, false},
      {u"pexakvm"_s, 0x10 | 0x40 | 0x20000, false, false, true, false, true},
      {u"pexaw7"_s, 0x10 | 0x40, false, false, true, false, false},
  };
  for (const Row& row : rows) {
    const auto h = detectorHost(row.platform, row.code, row.shared);
    SCOPED_TRACE(row.platform.toStdString() + " " + std::to_string(row.code.value_or(-1)));
    EXPECT_FALSE(PluginConnectDetector::isSupportLoginType(*h, T::unknown));
    EXPECT_EQ(PluginConnectDetector::isSupportLoginType(*h, T::sysAccPwd), row.sys);
    EXPECT_EQ(PluginConnectDetector::isSupportLoginType(*h, T::visitPwd), row.visit);
    EXPECT_EQ(PluginConnectDetector::isSupportLoginType(*h, T::noPwd), row.noPwd);
    EXPECT_EQ(PluginConnectDetector::isSupportLoginType(*h, T::creditPwd), row.credit);
  }
}

TEST_F(PluginConnectDetectorTest, VisitTypeKeepsAnOfferedSavedKindElseTakesTheFirstOfFourTwoOne) {
  struct Row {
    qint64 code;
    qint64 saved;
    bool usbIp;
    qint64 expected;
  };
  const Row rows[] = {
      {0x08 | 0x10 | 0x20000, 0, false, 4},
      {0x08 | 0x10 | 0x20000, 1, false, 1},
      {0x08 | 0x10 | 0x20000, 2, false, 2},
      {0x08 | 0x20000, 1, false, 4},  // saved system account no longer offered
      {0x08, 1, false, 2},
      {0x08, 1, true, 1},             // the USB-over-IP helper keeps it
      {0x10, 2, true, 2},
      {0x10, 2, false, 1},
      {0x10, 4, false, 1},            // authorisation not offered
      {0x10, 4, true, 1},             // and the helper mode does not loosen it
      {0, 3, false, 2},               // nothing offered
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.code) + " saved " + std::to_string(row.saved));
    facts->saved = row.saved;
    facts->usbIp = row.usbIp;
    EXPECT_EQ(visitType(detectorHost(u"windows"_s, row.code)), row.expected);
  }
  EXPECT_EQ(visitType(nullptr), 2);
}

TEST_F(PluginConnectDetectorTest, AFailingStoreReadStartsWithTheVisitPasswordAndSaysWhy) {
  facts->failVisitType = true;
  EXPECT_EQ(visitType(detectorHost(u"windows"_s, 0x10 | 0x20000)), 2);
  EXPECT_TRUE(log.contains(
      u"[plugin_connect_detector] [getVisitType] failed to get host visit type, error: store gone"_s));
}

TEST_F(PluginConnectDetectorTest, AutoLoginNeedsTheSavedCredentialsOfTheStartingKind) {
  struct Row {
    qint64 code;
    qint64 saved;
    bool remember;
    QString name, password, visit, credit;
    bool expected;
  };
  const Row rows[] = {
      {0x10, 1, true, {}, u"pw"_s, {}, {}, true},
      {0x10, 1, true, u"admin"_s, {}, {}, {}, true},
      {0x10, 1, false, u"admin"_s, u"pw"_s, {}, {}, false},
      {0x10, 1, true, {}, {}, u"visit"_s, u"key"_s, false},
      {0x08, 2, true, {}, {}, u"visit"_s, {}, true},
      {0x08, 2, false, {}, {}, u"visit"_s, {}, false},
      {0x08, 2, true, u"admin"_s, u"pw"_s, {}, {}, false},
      {0x20000, 4, false, {}, {}, {}, u"key"_s, true},
      {0x20000, 4, true, u"a"_s, u"b"_s, u"c"_s, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.code) + " " + row.name.toStdString() + row.password.toStdString());
    facts->saved = row.saved;
    facts->remember = row.remember;
    facts->name = row.name;
    facts->password = row.password;
    facts->visit = row.visit;
    facts->credit = row.credit;
    EXPECT_EQ(autoLogin(detectorHost(u"windows"_s, row.code)), row.expected);
  }
  facts->reads.clear();
  autoLogin(detectorHost(u"windows"_s, 0x10));
  EXPECT_EQ(facts->reads, (QStringList{u"remember"_s, u"name"_s, u"password"_s, u"visitPwd"_s, u"credit"_s,
                                       u"visitType"_s}));
}

TEST_F(PluginConnectDetectorTest, TheUsbIpHelperUsesItsOwnAuthorisationValue) {
  facts->saved = 4;
  facts->credit = u"saved-key"_s;
  facts->usbIp = true;
  EXPECT_FALSE(autoLogin(detectorHost(u"windows"_s, 0x20000)));
  facts->usbIpCredit = u"helper-key"_s;
  facts->credit.clear();
  EXPECT_TRUE(autoLogin(detectorHost(u"windows"_s, 0x20000)));
}

TEST_F(PluginConnectDetectorTest, APasswordTabAskedForAuthorisationFallsBackWithoutSystemAccount) {
  using T = HostLoginType;
  const auto withSys = detectorHost(u"windows"_s, 0x10 | 0x20000);
  const auto withoutSys = detectorHost(u"windows"_s, 0x08 | 0x20000);
  EXPECT_EQ(PluginConnectDetector::resolvePasswordTabLoginType(withSys.get(), T::creditPwd), T::creditPwd);
  EXPECT_EQ(PluginConnectDetector::resolvePasswordTabLoginType(withoutSys.get(), T::creditPwd), T::visitPwd);
  EXPECT_EQ(PluginConnectDetector::resolvePasswordTabLoginType(withoutSys.get(), T::sysAccPwd), T::sysAccPwd);
  EXPECT_EQ(PluginConnectDetector::resolvePasswordTabLoginType(nullptr, T::creditPwd), T::creditPwd);
}

}  // namespace
