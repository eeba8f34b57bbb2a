// The helpdesk authorisation of the feedback pages, over a recording helpdesk manager.
#include <gtest/gtest.h>

#include <stdexcept>

#include "await_task.h"
#include "token_refresh_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class NamedAccount final : public ITokenAccountSource {
 public:
  QString name;
  QString getToken() override { return {}; }
  QCoro::Task<QString> refreshToken() override { co_return QString(); }
  QString accountName() override { return name; }
};

class RecordingDoze final : public IDozeFeedbackAuthSource {
 public:
  QStringList asked;
  std::optional<QString> answer = u"doze-token"_s;
  bool fail = false;
  QCoro::Task<std::optional<QString>> getFeedbackAuth(QString accountName) override {
    asked << accountName;
    if (fail) throw std::runtime_error("helpdesk unreachable");
    std::optional<QString> copy = answer;
    co_return copy;
  }
};

class DozeFeedbackAuthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TokenRefreshUtils::setAccountSource(&account);
    TokenRefreshUtils::setDozeFeedbackSource(&doze);
  }
  void TearDown() override {
    TokenRefreshUtils::setAccountSource(nullptr);
    TokenRefreshUtils::setDozeFeedbackSource(nullptr);
  }
  std::optional<QString> ask() { return vn::test::awaitTask(TokenRefreshUtils::getDozeFeedbackAuth()); }
  NamedAccount account;
  RecordingDoze doze;
};

TEST_F(DozeFeedbackAuthTest, SignedOutGivesNoneWithoutAskingTheHelpdesk) {
  EXPECT_EQ(ask(), std::nullopt);
  TokenRefreshUtils::setAccountSource(nullptr);
  EXPECT_EQ(ask(), std::nullopt);
  EXPECT_TRUE(doze.asked.isEmpty());
}

TEST_F(DozeFeedbackAuthTest, SignedInAsksOnceForTheAccountAndGivesItsAnswer) {
  account.name = u"a"_s;
  EXPECT_EQ(ask(), u"doze-token"_s);
  EXPECT_EQ(doze.asked, QStringList{u"a"_s});
  doze.answer = std::nullopt;
  EXPECT_EQ(ask(), std::nullopt) << "the helpdesk's own none passes through";
  doze.fail = true;
  EXPECT_EQ(ask(), std::nullopt) << "a failing helpdesk gives none";
  EXPECT_EQ(doze.asked.size(), 3);
}

TEST(DozeAccountNameTest, WithoutItsOwnNameTheSourceNamesTheTokensAccount) {
  class TokenOnly final : public ITokenAccountSource {
   public:
    QString getToken() override {
      // Payload {"iss":"alice","exp":1}.
      return u"h."_s + QString::fromLatin1(QByteArray(R"({"iss":"alice","exp":1})").toBase64(
                                   QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
             u".s"_s;
    }
    QCoro::Task<QString> refreshToken() override { co_return QString(); }
  } source;
  EXPECT_EQ(source.accountName(), u"alice"_s);
}

}  // namespace
