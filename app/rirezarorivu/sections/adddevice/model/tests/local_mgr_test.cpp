// The local partner-ID list against real files in a temporary folder.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <vector>

#include "await_task.h"
#include "local_mgr.h"
#include "secret_protector.h"
#include "temp_dir_test.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

class LocalMgrTest : public vn::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    SecretProtector::setKeyFilePath(filePath(u"key/secret.key"_s));
    path = filePath(u"accounts/fsCodeData/config"_s);
    mgr.setFilePathSource([this]() -> std::optional<QString> { return path; });
  }

  QJsonArray fileArray() const {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(readFile(u"accounts/fsCodeData/config"_s), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.array();
  }

  void seed(const QByteArray& text) { writeFile(u"accounts/fsCodeData/config"_s, text); }

  QString path;
  LocalMgr mgr;
};

TEST_F(LocalMgrTest, FindsAListedIdHoweverItIsTyped) {
  seed(R"([{"fastCode":"639104725","checkCode":"1234","description":"old","controlTime":2,"residueConTime":3},
           {"fastCode":"k111 222 333","checkCode":"   ","controlTime":0,"residueConTime":3}])");
  awaitTask(mgr.readFsFromFile());
  struct Case {
    QString asked;
    std::optional<QString> code;
  };
  const std::vector<Case> cases{{u" k639 104 725 "_s, u"1234"_s}, {u"K639104725"_s, u"1234"_s},
                                {u"639 104 725"_s, u"1234"_s},    {u"111222333"_s, std::nullopt},
                                {u"639104726"_s, std::nullopt},   {u"  k "_s, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(mgr.getCheckCode(c.asked), c.code) << c.asked.toStdString();
  ASSERT_TRUE(mgr.hasItemWithName(u"k111222333"_s));
  EXPECT_EQ(mgr.hasItemWithName(u"k111222333"_s)->fastCode, u"k111 222 333"_s);
}

TEST_F(LocalMgrTest, ReadsTolerantlyAndSkipsWhatIsNoEntry) {
  seed(R"([{"fastCode":902218364,"controlTime":"7","residueConTime":2.9,"description":null},
           "stray", 5, {"fastCode":"123456789","controlTime":"x","checkCode":"vnsec1:broken"}])");
  const QList<FsModel> list = awaitTask(mgr.readFsFromFile());
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0], (FsModel{u"902218364"_s, {}, {}, 7, 2}));
  // A missing counter reads 0; a protected code that no longer opens is no code.
  EXPECT_EQ(list[1], (FsModel{u"123456789"_s, {}, {}, 0, 0}));

  seed(R"({"fastCode":"123456789"})");
  EXPECT_TRUE(awaitTask(mgr.readFsFromFile()).isEmpty());
  QFile::remove(path);
  EXPECT_TRUE(awaitTask(mgr.readFsFromFile()).isEmpty());
}

TEST_F(LocalMgrTest, StoresCodesProtectedInFileOrder) {
  seed(R"([{"fastCode":"639104725","checkCode":"1234","controlTime":1,"residueConTime":3}])");
  awaitTask(mgr.updateCheckCode(u"k639 104 725"_s, u" ab12 "_s));
  awaitTask(mgr.updateCheckCode(u"902218364"_s, u"zz99"_s));
  const QByteArray text = readFile(u"accounts/fsCodeData/config"_s);
  EXPECT_FALSE(text.contains("ab12"));
  EXPECT_FALSE(text.contains("1234"));
  EXPECT_TRUE(text.startsWith(R"([{"fastCode":"639104725","checkCode":"vnsec1:)")) << text.toStdString();
  EXPECT_LT(text.indexOf("\"description\""), text.indexOf("\"controlTime\""));
  const QJsonArray array = fileArray();
  ASSERT_EQ(array.size(), 2);
  EXPECT_EQ(array[1].toObject().value(u"fastCode"_s).toString(), u"902218364"_s);

  LocalMgr fresh;
  fresh.setFilePathSource([this]() -> std::optional<QString> { return path; });
  awaitTask(fresh.readFsFromFile());
  EXPECT_EQ(fresh.getCheckCode(u"639104725"_s), u"ab12"_s);
  EXPECT_EQ(fresh.hasItemWithName(u"902218364"_s), (FsModel{u"902218364"_s, u"zz99"_s, {}, 0, 3}));
}

TEST_F(LocalMgrTest, ABlankCodeChangesNothing) {
  seed(R"([{"fastCode":"639104725","checkCode":"1234","controlTime":1,"residueConTime":3}])");
  const QByteArray before = readFile(u"accounts/fsCodeData/config"_s);
  awaitTask(mgr.updateCheckCode(u"639104725"_s, u"   "_s));
  awaitTask(mgr.updateCheckCode(u" k "_s, u"ab12"_s));
  EXPECT_EQ(readFile(u"accounts/fsCodeData/config"_s), before);
}

TEST_F(LocalMgrTest, ADamagedFileIsLeftByteIdentical) {
  const QByteArray damaged = "[{\"fastCode\":\"639104725\",";
  seed(damaged);
  EXPECT_THROW(awaitTask(mgr.readFsFromFile()), std::runtime_error);
  EXPECT_TRUE(mgr.list().isEmpty());
  awaitTask(mgr.updateCheckCode(u"639104725"_s, u"ab12"_s));
  awaitTask(mgr.updataLocFastCode(FsModel{u"902218364"_s, {}, {}, 0, 3}, HandType::updataConTimes));
  EXPECT_EQ(readFile(u"accounts/fsCodeData/config"_s), damaged);
}

TEST_F(LocalMgrTest, CountsFinishedConnectionsAndMovesAnAddToTheEnd) {
  seed(R"([{"fastCode":"639104725","checkCode":"1234","controlTime":1,"residueConTime":3},
           {"fastCode":"111222333","controlTime":0,"residueConTime":3}])");
  // No reload before: the other entries must survive the first change.
  awaitTask(mgr.updataLocFastCode(FsModel{u"k639104725"_s, {}, {}, 0, 3}, HandType::updataConTimes));
  awaitTask(mgr.updataLocFastCode(FsModel{u"902218364"_s, {}, {}, 0, 3}, HandType::updataConTimes));
  QJsonArray array = fileArray();
  ASSERT_EQ(array.size(), 3);
  EXPECT_EQ(array[0].toObject().value(u"controlTime"_s).toInt(), 2);
  EXPECT_EQ(mgr.getCheckCode(u"639104725"_s), u"1234"_s);
  EXPECT_EQ(mgr.hasItemWithName(u"902218364"_s), (FsModel{u"902218364"_s, {}, {}, 1, 3}));

  awaitTask(mgr.updataLocFastCode(FsModel{u"639 104 725"_s, u"ab12"_s, u"Lab"_s, 0, 3}, HandType::addToDeviceList));
  array = fileArray();
  ASSERT_EQ(array.size(), 3);
  EXPECT_EQ(array[2].toObject().value(u"fastCode"_s).toString(), u"639 104 725"_s);
  EXPECT_EQ(array[2].toObject().value(u"controlTime"_s).toInt(), 0);
  EXPECT_EQ(array[2].toObject().value(u"description"_s).toString(), u"Lab"_s);
  EXPECT_EQ(mgr.getCheckCode(u"639104725"_s), u"ab12"_s);
}

TEST_F(LocalMgrTest, InterleavedCallsRunInTurnAndLoseNothing) {
  std::vector<QCoro::Task<>> running;
  for (int i = 0; i < 50; ++i) {
    const QString id = QString::number(100000000 + i % 10);
    if (i % 3 == 0) {
      running.push_back(mgr.updateCheckCode(id, u"c"_s + QString::number(i)));
    } else {
      running.push_back(mgr.updataLocFastCode(FsModel{id, {}, {}, 0, 3}, HandType::updataConTimes));
    }
  }
  for (QCoro::Task<>& task : running) awaitTask(std::move(task));
  const QJsonArray array = fileArray();
  ASSERT_EQ(array.size(), 10);
  int counted = 0;
  for (const QJsonValue& entry : array) counted += entry.toObject().value(u"controlTime"_s).toInt();
  EXPECT_EQ(counted, 50 - 17);
  awaitTask(mgr.readFsFromFile());
  // The last code written for ID 100000008 came from call 48.
  EXPECT_EQ(mgr.getCheckCode(u"100000008"_s), u"c48"_s);
}

}  // namespace
