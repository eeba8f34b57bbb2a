#include <QtCore/QDir>

#include "account_store.h"
#include "await_task.h"
#include "box_store.h"
#include "p_store.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "temp_dir_test.h"
#include "vn_store.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class VNStoreTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const QString dir = dirPath();
    StoreFolderProvider::set([dir] { return dir; });
    QDir().mkpath(filePath(u"accounts"_s));
    VNStore::setAccountsFolder(filePath(u"accounts"_s));
  }
  void TearDown() override {
    awaitTask(VNStore::close());
    awaitTask(BoxStore::share().closeAll());
    StoreIoQueue::share().waitForIdle();
    StoreFolderProvider::set({});
    VNStore::setAccountsFolder({});
  }
  std::optional<QString> stored(const QString& key) { return awaitTask(PStore::share().get(key)); }
};

TEST_F(VNStoreTest, TheFinalNameIsAlsoTheLastAndOnlyTheFinalIsCleared) {
  awaitTask(VNStore::setFinalLoginAccName(u"a"_s));
  EXPECT_EQ(stored(u"finalLoginName"_s), u"a"_s);
  EXPECT_EQ(stored(u"lastLoginName"_s), u"a"_s);
  awaitTask(VNStore::setFinalLoginAccName(std::nullopt));
  EXPECT_EQ(stored(u"finalLoginName"_s), std::nullopt);
  EXPECT_EQ(stored(u"lastLoginName"_s), u"a"_s);
  // An empty name is stored but names nobody as the last one.
  awaitTask(VNStore::setFinalLoginAccName(u""_s));
  EXPECT_EQ(stored(u"lastLoginName"_s), u"a"_s);
  EXPECT_EQ(awaitTask(VNStore::getFinalLoginAccName()), u""_s);
}

TEST_F(VNStoreTest, TheHandOverFileWinsWhenItNamesAnAccount) {
  awaitTask(VNStore::setFinalLoginAccName(u"b"_s));
  EXPECT_EQ(awaitTask(VNStore::getFinalLoginAccName()), u"b"_s);
  EXPECT_EQ(VNStore::tmpLoadIsAutoLogin(), std::nullopt);

  // Files that name nobody leave the store's entry in charge.
  const struct {
    QByteArray content;
    std::optional<bool> autoLogin;
  } passedOver[] = {{"[1]", std::nullopt},
                    {"abc", std::nullopt},
                    {"", std::nullopt},
                    {R"({"finalLoginName":""})", false},
                    {R"({"finalLoginName":5,"isAutoLogin":"1"})", true}};
  for (const auto& file : passedOver) {
    SCOPED_TRACE(file.content.toStdString());
    writeFile(u"accounts/finalLoginName"_s, file.content);
    EXPECT_EQ(awaitTask(VNStore::getFinalLoginAccName()), u"b"_s);
    EXPECT_EQ(VNStore::tmpLoadFinalLoginAccName(), std::nullopt);
    EXPECT_EQ(VNStore::tmpLoadIsAutoLogin(), file.autoLogin);
  }

  writeFile(u"accounts/finalLoginName"_s, R"({"finalLoginName":"a","isAutoLogin":true})");
  EXPECT_EQ(awaitTask(VNStore::getFinalLoginAccName()), u"a"_s);
  EXPECT_EQ(VNStore::tmpLoadIsAutoLogin(), true);
  ASSERT_TRUE(VNStore::tmpLoadFinalLoginData().has_value());
  EXPECT_EQ(VNStore::tmpLoadFinalLoginData()->value(u"finalLoginName"_s).toString(), u"a"_s);

  // Before the start-up names the accounts folder the file is not read.
  VNStore::setAccountsFolder({});
  EXPECT_EQ(VNStore::tmpLoadFinalLoginData(), std::nullopt);
  EXPECT_EQ(awaitTask(VNStore::getFinalLoginAccName()), u"b"_s);
}

TEST(AccountStoreTest, TheHttpLayerTakesTheFlagOnce) {
  AccountStore& store = AccountStore::share();
  EXPECT_FALSE(store.needResetApi());
  store.setNeedResetApi(true);
  EXPECT_TRUE(store.takeNeedResetApi());
  EXPECT_FALSE(store.takeNeedResetApi());
}

}  // namespace
