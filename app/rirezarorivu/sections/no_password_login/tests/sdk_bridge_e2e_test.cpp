// The bridge against the real plug-in and the outside library's stand-in: the library is loaded
// only when its signature holds, and what the bridge posts reaches the library.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "passless_test_fixture.h"
#include "sdk_bridge.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using passless_bridge::test::PasslessBridgeTest;

QByteArray digest(const QString& text) {
  return "sha256:" + QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
}

class SdkBridgeE2eTest : public PasslessBridgeTest {
 protected:
  void SetUp() override {
    PasslessBridgeTest::SetUp();
    PasslessBridgePlatform::setInstance(nullptr);
    SdkBridge::instance().resetForTest();
    SdkBridgeServices::reset();
    SdkBridgeServices& s = SdkBridgeServices::get();
    s.signedInAccount = [] { return SdkBridgeAccount{u"a"_s, u"t-1"_s, u"1234"_s, QString()}; };
    s.appVersion = [] { return u"16.8.0.1"_s; };
    s.accountApiHost = [] { return u"account.vornic.test"_s; };
    s.bringWindowToFront = [] {};
    s.showAuthDialog = [this](std::function<void()>, std::function<void()>) -> QWidget* {
      ++dialogs;
      return new QWidget();
    };
  }
  void TearDown() override {
    SdkBridge::instance().resetForTest();
    SdkBridgeServices::reset();
    PasslessBridgePlatform::setInstance(nullptr);
    PasslessBridgeTest::TearDown();
  }
  static bool init() { return vn::test::awaitTask(SdkBridge::instance().init()); }

  int dialogs = 0;
};

TEST_F(SdkBridgeE2eTest, OnlyASignedLibraryLoadsAndHearsTheSignedInAccount) {
  install(Sdk::Full, /*sign=*/false);
  start();
  EXPECT_FALSE(init());
  EXPECT_FALSE(SdkBridge::instance().isLoaded());

  install(Sdk::Full, /*sign=*/true);
  ASSERT_TRUE(init());
  EXPECT_TRUE(SdkBridge::instance().isLoaded());

  const SdkBridgeAccount account = *SdkBridgeServices::get().signedInAccount();
  const QString payload = SdkBridge::instance().loginPayload(account);
  SdkBridge::instance().sendLogin();
  ASSERT_TRUE(passless_bridge::test::waitUntil([&] { return sdkLog().contains(digest(payload)); }));
  EXPECT_EQ(QJsonDocument::fromJson(payload.toUtf8()).object().value(u"data"_s).toObject().value(u"received_event"_s),
            QJsonValue(1001));

  // The library's consent request reaches the bridge through the event stream.
  sdkControl(R"({"cmd":"callback","requestId":5,"resultJson":"{\"data\":{\"received_event\":1002}}"})");
  EXPECT_TRUE(passless_bridge::test::waitUntil([&] { return dialogs == 1; }));
}

}  // namespace
