// One connect attempt with a saved password-free key: preparing once, the signed launch, filing
// the host's answer only while its attempt is current, cancelling, and the cancel request.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "await_task.h"
#include "personal_credit_api.h"
#include "personal_credit_credential_repository.h"
#include "personal_credit_page.h"
#include "personal_credit_remote_controller.h"
#include "personal_credit_signature_service.h"
#include "personal_credit_test_gate.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;
using RemoteState = PersonalCreditRemoteState;

namespace {

// Holds the key writes until the test lets them go.
using personal_credit_test::Gate;

class FakeRepository final : public PersonalCreditCredentialRepository {
 public:
  QMap<QString, QString> keys;
  int reads = 0;
  QStringList writes;
  Gate gate;
  QCoro::Task<std::optional<PersonalCreditCredential>> get(QString remoteId) override {
    ++reads;
    std::optional<PersonalCreditCredential> found;
    if (keys.contains(remoteId)) found = PersonalCreditCredential{keys.value(remoteId)};
    co_return found;
  }
  QCoro::Task<bool> putForAccount(QString account, QString remote, QString) override {
    writes << u"one "_s + account + u' ' + remote;
    co_await gate;
    co_return true;
  }
  QCoro::Task<bool> putAllForAccount(QString account, QList<std::pair<QString, QString>> list) override {
    writes << u"all "_s + account + u' ' + QString::number(list.size());
    co_await gate;
    co_return true;
  }
};

class PersonalCreditControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }

  std::unique_ptr<PersonalCreditRemoteController> make() {
    auto adapter = std::make_shared<PersonalCreditConnectAdapter>(
        std::make_shared<Md5PersonalCreditSignatureService>(), [this] { return secret; });
    auto controller = std::make_unique<PersonalCreditRemoteController>(
        [this] { return account; }, adapter, nullptr, [this] { events << u"cancel request"_s; },
        [this](QString json) -> QCoro::Task<> {
          launched << json;
          co_return;
        },
        u"42"_s, repository);
    QObject::connect(controller.get(), &PersonalCreditRemoteController::changed, [this, c = controller.get()] {
      events << u"state %1"_s.arg(static_cast<int>(c->state()));
    });
    return controller;
  }

  vn::test::RecordingLogger log;
  std::optional<QString> account = u"demo"_s;
  std::optional<PersonalCreditClientSecret> secret = PersonalCreditClientSecret{u"abc"_s, u"def"_s};
  std::shared_ptr<FakeRepository> repository = std::make_shared<FakeRepository>();
  QStringList launched;
  QStringList events;
};

TEST_F(PersonalCreditControllerTest, ASavedKeyStartsOneSignedConnectAndPreparingTwiceReadsOnce) {
  repository->keys.insert(u"42"_s, u"saved-key"_s);
  auto controller = make();
  awaitTask(controller->prepare());
  awaitTask(controller->prepare());
  EXPECT_EQ(repository->reads, 1);
  ASSERT_EQ(launched.size(), 1);
  const QJsonObject params = QJsonDocument::fromJson(launched.first().toUtf8()).object();
  EXPECT_EQ(params.value(u"credit_version"_s).toString(), u"2"_s);
  EXPECT_EQ(params.value(u"credit_key"_s).toString(), u"saved-key"_s);
  EXPECT_EQ(controller->state(), RemoteState::connectingWithCredential);
  ASSERT_TRUE(controller->currentAttempt());
  EXPECT_EQ(controller->currentAttempt()->attemptId, 1);
  EXPECT_EQ(controller->currentAttempt()->accountName, u"demo"_s);
  EXPECT_FALSE(controller->currentAttempt()->isApply);
  // The key shows in no log line.
  for (const QString& line : log.lines()) EXPECT_FALSE(line.contains(u"saved-key"_s)) << line.toStdString();
}

TEST_F(PersonalCreditControllerTest, WithoutAKeyAnAccountOrAutoConnectItStaysReady) {
  struct Case {
    const char* name;
    bool savedKey;
    std::optional<QString> account;
    bool allowAutoConnect;
    int reads;
  };
  const Case cases[] = {{"no saved key", false, u"demo"_s, true, 1},
                        {"nobody signed in", true, std::nullopt, true, 0},
                        {"auto-connect not allowed", true, u"demo"_s, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    repository = std::make_shared<FakeRepository>();
    if (c.savedKey) repository->keys.insert(u"42"_s, u"k"_s);
    account = c.account;
    launched.clear();
    auto controller = make();
    awaitTask(controller->prepare(c.allowAutoConnect));
    EXPECT_EQ(repository->reads, c.reads);
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(controller->state(), RemoteState::canRequest);
    EXPECT_FALSE(controller->hasCurrentAttempt());
  }
}

TEST_F(PersonalCreditControllerTest, WithoutASignatureTheConnectIsAbortedBeforeAnythingIsSent) {
  repository->keys.insert(u"42"_s, u"k"_s);
  secret = PersonalCreditClientSecret{u"abc"_s, {}};
  auto controller = make();
  awaitTask(controller->prepare());
  EXPECT_TRUE(launched.isEmpty());
  EXPECT_EQ(controller->state(), RemoteState::canRequest);
  EXPECT_TRUE(log.contains(u"warning:[personal_credit] connect aborted: signature unavailable"_s));
}

TEST_F(PersonalCreditControllerTest, AFiledAnswerMovesOnAndAnotherAccountsAnswerCancels) {
  repository->keys.insert(u"42"_s, u"k"_s);
  auto controller = make();
  awaitTask(controller->prepare());
  awaitTask(controller->handleConnectSuccess({{u"42"_s, true, u"new"_s}}, u"new"_s));
  EXPECT_EQ(controller->state(), RemoteState::connectionLoading);
  EXPECT_EQ(repository->writes, QStringList{u"all demo 1"_s});
  // The same attempt answers again after the account changed: dropped, cancelled, ready.
  account = u"other"_s;
  events.clear();
  awaitTask(controller->handleConnectSuccess({{u"42"_s, true, u"x"_s}}, {}));
  EXPECT_EQ(events, (QStringList{u"cancel request"_s, u"state 0"_s}));
  EXPECT_FALSE(controller->hasCurrentAttempt());
  EXPECT_EQ(repository->writes.size(), 1);
}

TEST_F(PersonalCreditControllerTest, AnAnswerAfterCancelOrDuringACancelIsIgnored) {
  repository->keys.insert(u"42"_s, u"k"_s);
  auto controller = make();
  awaitTask(controller->prepare());
  events.clear();
  controller->cancel();
  EXPECT_EQ(events, (QStringList{u"state 0"_s, u"cancel request"_s}));
  awaitTask(controller->handleConnectSuccess({{u"42"_s, true, u"new"_s}}, u"new"_s));
  EXPECT_TRUE(repository->writes.isEmpty());
  EXPECT_EQ(controller->state(), RemoteState::canRequest);

  // A cancel while the keys are being stored: the stored keys stay, the state is left alone.
  auto second = make();
  awaitTask(second->prepare());
  repository->gate.close();
  QCoro::Task<> handling = second->handleConnectSuccess({{u"42"_s, true, u"new"_s}}, u"new"_s);
  second->cancel();
  events.clear();
  repository->gate.open();
  awaitTask(std::move(handling));
  EXPECT_EQ(repository->writes, QStringList{u"all demo 1"_s});
  EXPECT_EQ(second->state(), RemoteState::canRequest);
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(PersonalCreditControllerTest, DisposedItNotifiesNobody) {
  repository->keys.insert(u"42"_s, u"k"_s);
  auto controller = make();
  controller->dispose();
  events.clear();
  awaitTask(controller->prepare());
  EXPECT_TRUE(events.isEmpty());
}

TEST(PersonalCreditApiTest, TheCancelExecutorGetsTheRequestsFields) {
  QStringList calls;
  PersonalCreditApi api([&](QString sid, QString clientId, qint64 remoteId) -> QCoro::Task<bool> {
    calls << sid + u' ' + clientId + u' ' + QString::number(remoteId);
    co_return remoteId > 0;
  });
  EXPECT_TRUE(awaitTask(api.cancel(u"s1"_s, u"c1"_s, 42)));
  EXPECT_FALSE(awaitTask(api.cancel(u"s1"_s, u"c1"_s, 0)));
  EXPECT_EQ(calls, (QStringList{u"s1 c1 42"_s, u"s1 c1 0"_s}));
}

TEST(PersonalCreditPageTest, ItShowsItsChildAloneAndIsKnownByItsType) {
  auto* child = new QLabel(u"tabs"_s);
  PersonalCreditPage page(child);
  page.resize(300, 200);
  page.show();
  EXPECT_EQ(page.child(), child);
  EXPECT_EQ(child->parentWidget(), &page);
  EXPECT_EQ(child->geometry(), page.rect());
  EXPECT_TRUE(PersonalCreditPage::isPersonalCreditPage(child));
  QWidget other;
  EXPECT_FALSE(PersonalCreditPage::isPersonalCreditPage(&other));
}

}  // namespace
