// The command history on a store that answers on a later turn of the event loop, as the main
// window's store does for a sub-window.

#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <stdexcept>

#include "await_task.h"
#include "cmd_command_storage.h"
#include "recording_logger.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// One preference value; reads and writes resume after a zero timer, so calls can overlap.
struct FakeStore {
  QVariant value;
  bool failReads = false;
  bool failWrites = false;
  int writes = 0;
};

QCoro::Task<> nextTurn() {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(0);
  co_await timer;
}

class CmdCommandStorageTest : public testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    auto state = store;
    CmdCommandStorage::installStore(CmdCommandStorage::Store{
        [state](QString key, QVariant defaultValue) -> QCoro::Task<QVariant> {
          co_await nextTurn();
          if (key != CmdCommandStorage::storeKey()) throw std::logic_error("wrong key");
          if (state->failReads) throw std::runtime_error("read refused");
          QVariant answer = state->value.isValid() ? state->value : defaultValue;
          co_return answer;
        },
        [state](QString key, QVariant value) -> QCoro::Task<> {
          co_await nextTurn();
          if (key != CmdCommandStorage::storeKey()) throw std::logic_error("wrong key");
          if (state->failWrites) throw std::runtime_error("disk full");
          state->value = value;
          ++state->writes;
        }});
  }
  void TearDown() override {
    CmdCommandStorage::resetStore();
    VnLogger::setImpl(nullptr);
  }
  void stored(const QString& json) { store->value = json; }
  QString storedText() const { return store->value.toString(); }
  void add(const QString& command) { awaitTask(CmdCommandStorage::addHistoryCommand(command)); }
  QStringList read() { return awaitTask(CmdCommandStorage::getHistoryCommands()); }

  std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
  vn::test::RecordingLogger log;
};

}  // namespace

TEST_F(CmdCommandStorageTest, AnAddedCommandMovesToTheFrontWithoutRepeats) {
  stored(uR"(["A","dir","B"])"_s);
  add(u"dir"_s);
  EXPECT_EQ(storedText(), uR"(["dir","A","B"])"_s);
  EXPECT_EQ(store->writes, 1);
  EXPECT_EQ(read(), (QStringList{u"dir"_s, u"A"_s, u"B"_s}));
  EXPECT_EQ(storedText(), uR"(["dir","A","B"])"_s);
  // Case counts: "Dir" is another command.
  add(u"Dir"_s);
  EXPECT_EQ(read(), (QStringList{u"Dir"_s, u"dir"_s, u"A"_s, u"B"_s}));
}

TEST_F(CmdCommandStorageTest, TheListKeepsTheTwentyNewest) {
  for (int i = 1; i <= 20; ++i) add(u"c"_s + QString::number(i));
  ASSERT_EQ(read().size(), 20);
  add(u"c21"_s);
  const QStringList commands = read();
  ASSERT_EQ(commands.size(), 20);
  EXPECT_EQ(commands.first(), u"c21"_s);
  EXPECT_EQ(commands.last(), u"c2"_s);
  EXPECT_FALSE(commands.contains(u"c1"_s));
}

TEST_F(CmdCommandStorageTest, BlankCommandsStoreNothing) {
  add(u"   "_s);
  add(QString());
  EXPECT_EQ(store->writes, 0);
}

struct StoredCase {
  const char* name;
  QVariant value;
};

class CmdCommandStorageStoredTest : public CmdCommandStorageTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(CmdCommandStorageStoredTest, AValueThatIsNotAListOfTextsReadsEmptyAndIsReplaced) {
  store->value = GetParam().value;
  EXPECT_EQ(read(), QStringList());
  add(u"dir"_s);
  EXPECT_EQ(storedText(), uR"(["dir"])"_s);
}

INSTANTIATE_TEST_SUITE_P(Values, CmdCommandStorageStoredTest,
                         testing::Values(StoredCase{"object", uR"({"a":1})"_s}, StoredCase{"number", u"42"_s},
                                         StoredCase{"broken", uR"(["dir")"_s},
                                         StoredCase{"list of numbers", u"[1,2]"_s}, StoredCase{"empty", u""_s},
                                         StoredCase{"not a text", QVariant(7)}),
                         [](const testing::TestParamInfo<StoredCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST_F(CmdCommandStorageTest, StoreFailuresAreLoggedAndKeepTheStoredList) {
  stored(uR"(["A"])"_s);
  store->failReads = true;
  EXPECT_EQ(read(), QStringList());
  EXPECT_EQ(log.matching(u"error:[CmdCommandStorage] getHistoryCommands error: read refused"_s).size(), 1);

  store->failReads = false;
  store->failWrites = true;
  add(u"dir"_s);
  EXPECT_EQ(log.matching(u"error:[CmdCommandStorage] addHistoryCommand error: disk full"_s).size(), 1);
  EXPECT_EQ(storedText(), uR"(["A"])"_s);
}

TEST_F(CmdCommandStorageTest, AdditionsMadeWithoutWaitingAreAllKeptInOrder) {
  stored(uR"(["old"])"_s);
  // Fired one after another without awaiting, as the console window does on quick Enters.
  QCoro::Task<> first = CmdCommandStorage::addHistoryCommand(u"one"_s);
  QCoro::Task<> second = CmdCommandStorage::addHistoryCommand(u"two"_s);
  QCoro::Task<> third = CmdCommandStorage::addHistoryCommand(u"one"_s);
  awaitTask(std::move(third));
  awaitTask(std::move(second));
  awaitTask(std::move(first));
  EXPECT_EQ(read(), (QStringList{u"one"_s, u"two"_s, u"old"_s}));
  EXPECT_EQ(store->writes, 3);
}
