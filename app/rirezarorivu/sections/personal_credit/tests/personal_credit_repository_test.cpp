#include <QtCore/QDir>
#include <QtCore/QJsonArray>

#include <gtest/gtest.h>

#include "app_path_provider.h"
#include "await_task.h"
#include "personal_credit_credential_repository.h"
#include "recording_logger.h"
#include "signed_in_account.h"
#include "standin_harness.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "vn_logger.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Records what reaches the store.
class RecordingGateway final : public PersonalCreditStoreGateway {
 public:
  QCoro::Task<std::optional<QString>> getPersonalCreditKey(QString accountName, QString remoteId) override {
    calls << u"get "_s + accountName + u' ' + remoteId;
    co_return stored;
  }
  QCoro::Task<bool> updatePersonalCreditKey(QString accountName, QString remoteId, std::optional<QString> key) override {
    calls << u"put "_s + accountName + u' ' + remoteId + u' ' + key.value_or(u"<none>"_s);
    co_return true;
  }
  QCoro::Task<bool> updatePersonalCreditKeys(QString accountName,
                                             QList<std::pair<QString, std::optional<QString>>> keys) override {
    QString line = u"putAll "_s + accountName;
    for (const auto& [id, key] : keys) line += u' ' + id + u'=' + key.value_or(u"<none>"_s);
    calls << line;
    co_return true;
  }
  QStringList calls;
  std::optional<QString> stored;
};

class PersonalCreditRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override { VnLogger::setImpl(&log); }
  void TearDown() override { VnLogger::setImpl(nullptr); }

  vn::test::RecordingLogger log;
  std::shared_ptr<RecordingGateway> gateway = std::make_shared<RecordingGateway>();
  std::optional<QString> account = u"a"_s;
  HostStorePersonalCreditRepository repository{gateway, [this] { return account; }};
};

TEST_F(PersonalCreditRepositoryTest, ReadsNeedTheCurrentAccountAndAKey) {
  gateway->stored = u"k"_s;
  const auto found = awaitTask(repository.get(u"123"_s));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->key, u"k"_s);
  EXPECT_EQ(awaitTask(repository.get(u""_s)), std::nullopt);
  gateway->stored = u""_s;
  EXPECT_EQ(awaitTask(repository.get(u"123"_s)), std::nullopt);
  for (const std::optional<QString>& nobody : {std::optional<QString>(), std::optional<QString>(u""_s)}) {
    account = nobody;
    EXPECT_EQ(awaitTask(repository.get(u"123"_s)), std::nullopt);
  }
  EXPECT_EQ(log.matching(u"warning:[personal_credit] repository op aborted: no logged-in account"_s).size(), 2);
  EXPECT_EQ(gateway->calls, (QStringList{u"get a 123"_s, u"get a 123"_s}));
}

TEST_F(PersonalCreditRepositoryTest, WritesRefuseEmptyNamesAndStoreEmptyKeysAsRemovals) {
  EXPECT_TRUE(awaitTask(repository.putForAccount(u"a"_s, u"1"_s, u"k1"_s)));
  EXPECT_TRUE(awaitTask(repository.putForAccount(u"a"_s, u"1"_s, u""_s)));
  EXPECT_FALSE(awaitTask(repository.putForAccount(u""_s, u"1"_s, u"k"_s)));
  EXPECT_FALSE(awaitTask(repository.putForAccount(u"a"_s, u""_s, u"k"_s)));
  EXPECT_TRUE(awaitTask(repository.putAllForAccount(u"a"_s, {{u"1"_s, u"k1"_s}, {u"2"_s, u""_s}})));
  EXPECT_FALSE(awaitTask(repository.putAllForAccount(u"a"_s, {})));
  EXPECT_FALSE(awaitTask(repository.putAllForAccount(u""_s, {{u"1"_s, u"k"_s}})));
  EXPECT_FALSE(awaitTask(repository.putAllForAccount(u"a"_s, {{u"1"_s, u"k"_s}, {u""_s, u"k"_s}})));
  EXPECT_EQ(gateway->calls, (QStringList{u"put a 1 k1"_s, u"put a 1 <none>"_s, u"putAll a 1=k1 2=<none>"_s}));
}

class HostStoreRepositoryTest : public vn::test::TempDirTest {
 protected:
  static void SetUpTestSuite() { vn::test::StandinHarness::instance(); }
  void SetUp() override {
    TempDirTest::SetUp();
    PathRoots roots;
    roots.appDataRoaming = filePath(u"D"_s);
    VnPathProvider::init(roots);
    VnPathProvider::install(std::make_shared<AppPathProvider>());
  }
  void TearDown() override {
    StoreIoQueue::share().waitForIdle();
    SignedInAccount::install({});
    VnPathProvider::reset();
  }
};

TEST_F(HostStoreRepositoryTest, TheCreatedRepositoryKeepsKeysOfTheSignedInAccount) {
  const auto repository = createPersonalCreditCredentialRepository();
  EXPECT_EQ(awaitTask(repository->get(u"7"_s)), std::nullopt);
  SignedInAccount::install([] { return std::optional<QString>(u"a"_s); });
  EXPECT_TRUE(awaitTask(repository->putAllForAccount(u"a"_s, {{u"7"_s, u"key-7"_s}, {u"8"_s, u"key-8"_s}})));
  EXPECT_EQ(awaitTask(repository->get(u"8"_s))->key, u"key-8"_s);
  EXPECT_TRUE(awaitTask(repository->putForAccount(u"a"_s, u"8"_s, u""_s)));
  EXPECT_EQ(awaitTask(repository->get(u"8"_s)), std::nullopt);
  // Another account's keys are not this account's.
  SignedInAccount::install([] { return std::optional<QString>(u"b"_s); });
  EXPECT_EQ(awaitTask(repository->get(u"7"_s)), std::nullopt);
}

}  // namespace
