#include <QtCore/QDir>
#include <QtCore/QFile>
#include <ostream>

#include "await_task.h"
#include "search_fixture.h"

namespace search_test {
namespace {

using vn::test::awaitTask;

class HistoryFileTest : public SearchTest {
 protected:
  QString historyPath(const QString& name) const { return *provider->getFilePath(name); }
  QByteArray contentOf(const QString& path) const {
    StoreIoQueue::share().waitForIdle();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  void write(const QString& path, const QByteArray& content) const {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }
  void save(const QString& text) {
    provider->updateInputString(text);
    awaitTask(provider->writeSearchToFile());
  }
  QStringList texts() const {
    QStringList list;
    for (const History& entry : provider->historyList()) list << entry.inputString;
    return list;
  }
};

TEST_F(HistoryFileTest, SavingWritesTheListNewestFirst) {
  save(u"abc"_s);
  EXPECT_EQ(contentOf(historyPath(account)), R"([{"index":0,"inputString":"abc"}])");
  save(u"def"_s);
  provider->changeSearchDataSource(SearchType::tabHostName);
  awaitTask(provider->writeSearchToFile());
  EXPECT_EQ(texts(), (QStringList{u"def"_s, u"abc"_s}));
  save(u"abc"_s);
  EXPECT_EQ(texts(), (QStringList{u"abc"_s, u"def"_s})) << "an old text moves to the front";
  EXPECT_EQ(contentOf(historyPath(account)),
            R"([{"index":2,"inputString":"abc"},{"index":2,"inputString":"def"}])");
}

TEST_F(HistoryFileTest, AtMostSevenEntries) {
  for (int i = 1; i <= 7; ++i) save(u"t%1"_s.arg(i));
  EXPECT_EQ(texts(), (QStringList{u"t7"_s, u"t6"_s, u"t5"_s, u"t4"_s, u"t3"_s, u"t2"_s, u"t1"_s}));
  save(u"new"_s);
  EXPECT_EQ(texts(), (QStringList{u"new"_s, u"t7"_s, u"t6"_s, u"t5"_s, u"t4"_s, u"t3"_s, u"t2"_s}));
  // With seven, the oldest goes and so does the duplicate: six remain.
  save(u"t5"_s);
  EXPECT_EQ(texts(), (QStringList{u"t5"_s, u"new"_s, u"t7"_s, u"t6"_s, u"t4"_s, u"t3"_s}));
  awaitTask(provider->readFromFile());
  EXPECT_EQ(texts(), (QStringList{u"t5"_s, u"new"_s, u"t7"_s, u"t6"_s, u"t4"_s, u"t3"_s}));
}

TEST_F(HistoryFileTest, WhiteSpaceChangesNothing) {
  save(u"abc"_s);
  const QByteArray before = contentOf(historyPath(account));
  save(u"  \t"_s);
  EXPECT_EQ(texts(), QStringList{u"abc"_s});
  EXPECT_EQ(contentOf(historyPath(account)), before);
}

TEST_F(HistoryFileTest, LoadDropsEntriesWithoutTextAndSetsThePage) {
  write(historyPath(account),
        R"([{"index":1,"inputString":"one"},{"index":2},{"index":"3","inputString":"three"},)"
        R"({"index":4.9,"inputString":7},{"inputString":""},5,{"index":true,"inputString":"x"},)"
        R"({"index":"2x","inputString":[1,"a"]},{"index":9,"inputString":null}])");
  const QList<History> list = awaitTask(provider->readFromFile());
  ASSERT_EQ(list.size(), 5);
  EXPECT_EQ(texts(), (QStringList{u"one"_s, u"three"_s, u"7"_s, u"x"_s, uR"([1,"a"])"_s}));
  EXPECT_EQ(list[4].index, 0);
  EXPECT_EQ(list[1].index, 3);
  EXPECT_EQ(list[2].index, 4);
  EXPECT_EQ(list[3].index, 0);
  EXPECT_EQ(provider->pageType(), SearchPageWidgetType::historyPageType);

  write(historyPath(account), R"([{"index":1}])");
  awaitTask(provider->readFromFile());
  EXPECT_TRUE(provider->historyList().isEmpty());
  EXPECT_EQ(provider->pageType(), SearchPageWidgetType::noHistoryPageType);
}

TEST_F(HistoryFileTest, BadFilesCountAsNoHistory) {
  for (const QByteArray& content : {QByteArray(), QByteArray("not json"), QByteArray(R"({"index":0})"),
                                    QByteArray("[1,2"), QByteArray("\xff\xfe")}) {
    write(historyPath(account), content);
    EXPECT_TRUE(awaitTask(provider->readFromFile()).isEmpty()) << content.toStdString();
  }
}

TEST_F(HistoryFileTest, RemovingAnEntryRewritesAndReloads) {
  save(u"a"_s);
  save(u"b"_s);
  save(u"c"_s);
  awaitTask(provider->deleteSearchListFile(1));
  EXPECT_EQ(texts(), (QStringList{u"c"_s, u"a"_s}));
  EXPECT_EQ(contentOf(historyPath(account)), R"([{"index":0,"inputString":"c"},{"index":0,"inputString":"a"}])");
  awaitTask(provider->deleteSearchListFile(9));
  EXPECT_EQ(texts(), (QStringList{u"c"_s, u"a"_s})) << "a position past the end removes nothing";
  awaitTask(provider->deleteSearchListFile(0));
  awaitTask(provider->deleteSearchListFile(0));
  EXPECT_EQ(contentOf(historyPath(account)), "[]");
  EXPECT_EQ(provider->pageType(), SearchPageWidgetType::noHistoryPageType);
}

TEST_F(HistoryFileTest, AccountsKeepTheirOwnHistoryAndShareTheTabFile) {
  save(u"alice text"_s);
  const QString aliceTab = *provider->getFilePath(u"tabIndexData"_s);
  account = u"bob"_s;
  EXPECT_TRUE(awaitTask(provider->readFromFile()).isEmpty());
  save(u"bob text"_s);
  provider->changeSearchDataSource(SearchType::tabOther);
  account = u"alice"_s;
  awaitTask(provider->readFromFile());
  EXPECT_EQ(texts(), QStringList{u"alice text"_s});
  EXPECT_NE(historyPath(u"alice"_s), historyPath(u"bob"_s));
  EXPECT_EQ(contentOf(aliceTab), "6");
  EXPECT_EQ(awaitTask(provider->readTabIndexFromFile()), 6);
}

TEST_F(HistoryFileTest, NobodySignedInKeepsTheHistoryInMemoryOnly) {
  account.clear();
  save(u"abc"_s);
  EXPECT_EQ(texts(), QStringList{u"abc"_s});
  EXPECT_FALSE(QDir(filePath(u"roaming/Pexa/Tarvel/accounts/searchHistory"_s)).exists());
  EXPECT_TRUE(awaitTask(provider->readFromFile()).isEmpty());
}

struct TabCase {
  const char* name;
  QByteArray content;
  int index;
  SearchType type;
};

// A failing case names itself rather than its bytes.
void PrintTo(const TabCase& c, std::ostream* out) { *out << c.name; }

class TabFileTest : public HistoryFileTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabFileTest, ReadingSetsTheTab) {
  const TabCase& c = GetParam();
  write(*provider->getFilePath(u"tabIndexData"_s), c.content);
  provider->changeSearchDataSource(SearchType::tabHostName);
  StoreIoQueue::share().waitForIdle();
  write(*provider->getFilePath(u"tabIndexData"_s), c.content);
  const int before = notifications;
  EXPECT_EQ(awaitTask(provider->readTabIndexFromFile()), c.index);
  EXPECT_EQ(provider->searchType(), c.type);
  EXPECT_EQ(provider->tabIndex(), 2) << "the index itself is left as it was";
  EXPECT_EQ(notifications, before);
}

INSTANTIATE_TEST_SUITE_P(Contents, TabFileTest,
                         ::testing::Values(TabCase{"Nine", "9", 9, SearchType::tabAll},
                                           TabCase{"One", "1", 1, SearchType::tabFastCode},
                                           TabCase{"Three", "3", 3, SearchType::tabGroup},
                                           TabCase{"Four", "4", 4, SearchType::tabMacIp},
                                           TabCase{"Six", "6", 6, SearchType::tabOther},
                                           TabCase{"Zero", "0", 0, SearchType::tabAll},
                                           TabCase{"Negative", "-2", -2, SearchType::tabAll}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryFileTest, TabFileWithoutANumberFailsWithAFormatError) {
  // The lookup creates the file empty the first time.
  const QString path = *provider->getFilePath(u"tabIndexData"_s);
  EXPECT_EQ(contentOf(path), "");
  for (const QByteArray& content : {QByteArray(), QByteArray("x1"), QByteArray("1.5"), QByteArray("0x3")}) {
    write(path, content);
    EXPECT_THROW(awaitTask(provider->readTabIndexFromFile()), SearchTabFormatError) << content.toStdString();
  }
}

TEST_F(HistoryFileTest, TabFileFollowsEveryTabChange) {
  const QString path = *provider->getFilePath(u"tabIndexData"_s);
  provider->changeSearchDataSource(SearchType::tabHardWare);
  EXPECT_EQ(contentOf(path), "5");
  provider->updateInputString(u"x"_s);
  EXPECT_EQ(contentOf(path), "5") << "a search writes the current tab again";
  provider->changeSearchDataSource(SearchType::tabAll);
  EXPECT_EQ(contentOf(path), "0");
}

}  // namespace
}  // namespace search_test
