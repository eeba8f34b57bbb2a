#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include "extend_screen_impl.h"
#include "extend_screen_mgr.h"
#include "qstring_print.h"
#include "vn_extend_screen_manager.h"
#include "vn_web_socket_mgr.h"

using namespace Qt::Literals::StringLiterals;
namespace esdto = pexa::vornic::extendscreen::dto;

namespace {

QByteArray bytesOf(const google::protobuf::MessageLite& message) {
  return QByteArray::fromStdString(message.SerializeAsString());
}

esdto::ScreenExtendSend offer() {
  esdto::ScreenExtendSend m;
  m.set_fastcode("700800900");
  m.set_seed("aB3dE5gH7jK9mN1p");
  m.set_pcname("Studio PC");
  m.set_clientid("client-42");
  m.set_nowtime(1766000000123);
  m.set_lasttime(1765999999000);
  m.set_seedttl(60);
  return m;
}

class VNExtendScreenManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { VNExtendScreenManager::share().resetForTest(); }
  void TearDown() override {
    VNExtendScreenManager::share().detachExtendScreen();
    VNExtendScreenManager::share().resetForTest();
  }
  // What the push channel does with a frame of that kind.
  static void push(const QString& description, const QByteArray& body) {
    VNWebSocketMgr::share().dispatchHandle().dispatchMessage(9, description, 0, body);
  }
};

TEST(ExtendScreenMgrTest, SeedsAreSixteenOfTheSixtyTwoCharactersAndUseThemAll) {
  const QRegularExpression shape(u"^[0-9A-Za-z]{16}$"_s);
  QSet<QChar> seen;
  QSet<QString> seeds;
  for (int i = 0; i < 10'000; ++i) {
    const QString seed = ExtendScreenMgr::generateRandomString();
    ASSERT_TRUE(shape.match(seed).hasMatch()) << seed.toStdString();
    for (const QChar c : seed) seen.insert(c);
    seeds.insert(seed);
  }
  EXPECT_EQ(seen.size(), 62);
  // 160,000 draws from a secure source repeat no 16-character seed.
  EXPECT_EQ(seeds.size(), 10'000);
}

TEST_F(VNExtendScreenManagerTest, APushedOfferIsKeptForSubWindowsAndHandedToTheHomePage) {
  QStringList sent;
  QStringList closed;
  int resolutionsAsked = 0;
  VNExtendScreenManager::share().attachExtendScreen(
      [&](QString fastcode, QString seed, qint32 ttl, qint64 lastTime, qint64 nowTime) {
        sent << u"%1 %2 %3 %4 %5"_s.arg(fastcode, seed).arg(ttl).arg(lastTime).arg(nowTime);
      },
      [&](QString pcName) { closed << pcName; },
      [&] {
        ++resolutionsAsked;
        return u"1920x1080,2560x1440"_s;
      });
  EXPECT_EQ(VNExtendScreenManager::getExtendScreenInfo(), std::nullopt);

  push(u"screen/ExtendSend"_s, bytesOf(offer()));
  EXPECT_EQ(sent, QStringList{u"700800900 aB3dE5gH7jK9mN1p 60 1765999999000 1766000000123"_s});
  EXPECT_EQ(resolutionsAsked, 1);
  const std::optional<QString> info = VNExtendScreenManager::getExtendScreenInfo();
  ASSERT_TRUE(info.has_value());
  const QJsonObject json = QJsonDocument::fromJson(info->toUtf8()).object();
  EXPECT_EQ(json, (QJsonObject{{u"seed"_s, u"aB3dE5gH7jK9mN1p"_s},
                               {u"pc_name"_s, u"Studio PC"_s},
                               {u"client_id"_s, u"client-42"_s},
                               {u"is_extendscreen"_s, u"1"_s},
                               {u"screencount"_s, u"1"_s},
                               {u"resolutions"_s, u"1920x1080,2560x1440"_s}}));

  esdto::ScreenExtendClose close;
  close.set_otherpcname("Studio PC");
  push(u"screen/ExtendClose"_s, bytesOf(close));
  EXPECT_EQ(closed, QStringList{u"Studio PC"_s});
  // A closing leaves the last offer for the sub-windows.
  EXPECT_EQ(VNExtendScreenManager::getExtendScreenInfo(), info);

  // Detached, the push channel no longer reaches the manager.
  VNExtendScreenManager::share().detachExtendScreen();
  esdto::ScreenExtendSend later = offer();
  later.set_seed("ZZZZZZZZZZZZZZZZ");
  push(u"screen/ExtendSend"_s, bytesOf(later));
  EXPECT_EQ(sent.size(), 1);
  EXPECT_EQ(VNExtendScreenManager::getExtendScreenInfo(), info);
}

TEST_F(VNExtendScreenManagerTest, WithoutHandlersAnOfferIsStillKeptAndAClosingIsDropped) {
  VNExtendScreenManager::share()._handleExtendScreenClose(esdto::ScreenExtendClose());
  EXPECT_EQ(VNExtendScreenManager::getExtendScreenInfo(), std::nullopt);
  VNExtendScreenManager::share()._handleExtendScreenSend(offer());
  const QJsonObject json = QJsonDocument::fromJson(VNExtendScreenManager::getExtendScreenInfo()->toUtf8()).object();
  EXPECT_EQ(json.value(u"resolutions"_s).toString(), QString());
  EXPECT_EQ(json.value(u"is_extendscreen"_s).toString(), u"1"_s);

  // The adapter alone, with no functions, does nothing.
  ExtendScreenImpl empty(nullptr, nullptr);
  empty.onExtendScreenSend(offer());
  empty.onExtendScreenClose(esdto::ScreenExtendClose());
}

TEST_F(VNExtendScreenManagerTest, TheStopValuesAreTheClientIndexThenThePluginIndex) {
  VNExtendScreenManager& manager = VNExtendScreenManager::share();
  EXPECT_EQ(manager.index(), std::nullopt);
  manager.setExtendScreenStop(3, 17);
  EXPECT_EQ(manager.curClientIdx(), 3);
  EXPECT_EQ(manager.index(), 17);
  manager.setExtendScreenStop(-1, -1);
  EXPECT_EQ(manager.curClientIdx(), -1);
  EXPECT_EQ(manager.index(), -1);
}

}  // namespace
