#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include "await_task.h"
#include "i_main_window_messenger.h"
#include "main_window_link.h"
#include "token_refresh_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using vn::test::awaitTask;

class TokenFakeAccount final : public ITokenAccountSource {
 public:
  QString token = u"current"_s;
  QString next = u"fresh"_s;
  int refreshes = 0;
  QString getToken() override { return token; }
  QCoro::Task<QString> refreshToken() override {
    ++refreshes;
    QTimer timer;
    timer.start(30);
    co_await timer;
    QString copy = next;
    co_return copy;
  }
};

class SubWindowMessenger final : public IMainWindowMessenger {
 public:
  QStringList asked;
  bool isSubWindow() const override { return true; }
  QCoro::Task<QCborValue> sendMessageToMain(QString method, QCborMap) override {
    asked << method;
    if (method == u"getMainInfo"_s) {
      co_return QCborMap{{u"token"_s, u"main-token"_s}, {u"name"_s, u"n"_s}};
    }
    if (method == u"sendRefreshToken"_s) {
      co_return QCborValue(u"main-fresh"_s);
    }
    co_return QCborValue(QCborValue::Null);
  }
};

class TokenRefreshUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { TokenRefreshUtils::setAccountSource(&account); }
  void TearDown() override {
    TokenRefreshUtils::setAccountSource(nullptr);
    MainWindowLink::setMessenger(nullptr);
  }
  TokenFakeAccount account;
};

QCoro::Task<QStringList> refreshTwiceAtOnce() {
  auto first = TokenRefreshUtils::getAndRefreshToken();
  auto second = TokenRefreshUtils::getAndRefreshToken();
  QString a = co_await std::move(first);
  QString b = co_await std::move(second);
  co_return QStringList{a, b};
}

TEST_F(TokenRefreshUtilsTest, ConcurrentCallersShareOneRefresh) {
  EXPECT_EQ(awaitTask(TokenRefreshUtils::getAccessToken()), u"current"_s);
  EXPECT_EQ(awaitTask(refreshTwiceAtOnce()), (QStringList{u"fresh"_s, u"fresh"_s}));
  EXPECT_EQ(account.refreshes, 1);
  awaitTask(TokenRefreshUtils::getAndRefreshToken());
  EXPECT_EQ(account.refreshes, 2);
}

TEST_F(TokenRefreshUtilsTest, AnEmptyRefreshFailsOnlyWhenAskedTo) {
  account.next.clear();
  EXPECT_EQ(awaitTask(TokenRefreshUtils::getAndRefreshToken(false)), u"current"_s);
  try {
    awaitTask(TokenRefreshUtils::getAndRefreshToken(true));
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Refresh token failed");
  }
  TokenRefreshUtils::setAccountSource(nullptr);
  EXPECT_EQ(awaitTask(TokenRefreshUtils::getAccessToken()), QString());
}

TEST_F(TokenRefreshUtilsTest, ASubWindowAsksTheMainWindow) {
  SubWindowMessenger messenger;
  MainWindowLink::setMessenger(&messenger);
  EXPECT_EQ(awaitTask(TokenRefreshUtils::getAccessToken()), u"main-token"_s);
  EXPECT_EQ(awaitTask(TokenRefreshUtils::getAndRefreshToken(true)), u"main-fresh"_s);
  EXPECT_EQ(messenger.asked, (QStringList{u"getMainInfo"_s, u"sendRefreshToken"_s}));
  EXPECT_EQ(account.refreshes, 0);
}

}  // namespace
